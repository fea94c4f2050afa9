#include "fileservices/FileServices.h"

#include "fileservices/AnsiText.h"

std::string OpenErrorText(const std::string& absolutePath, std::string reason)
{
    while (!reason.empty() && (static_cast<unsigned char>(reason.back()) <= ' ' || reason.back() == '.'))
        reason.pop_back();
    return "Cannot open file \"" + absolutePath + "\". " + reason;
}

FileServices& PlatformFileServices()
{
    static const std::unique_ptr<FileServices> services = CreatePlatformFileServices(SystemCodePage());
    return *services;
}
