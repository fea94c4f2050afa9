#include "fileservices/FileServices.h"

#include "fileservices/AnsiText.h"

namespace {

std::string Trimmed(std::string reason)
{
    while (!reason.empty() && (static_cast<unsigned char>(reason.back()) <= ' ' || reason.back() == '.'))
        reason.pop_back();
    return reason;
}

} // namespace

RenameResult RenameResult::RefusedFor(std::string reason)
{
    return {Outcome::Refused, Trimmed(std::move(reason))};
}

FileResult FileResult::RefusedFor(std::string reason)
{
    return {Outcome::Refused, Trimmed(std::move(reason))};
}

std::string OpenErrorText(const std::string& absolutePath, std::string reason)
{
    return "Cannot open file \"" + absolutePath + "\". " + Trimmed(std::move(reason));
}

std::string StandardInputErrorText(std::string reason)
{
    return "Cannot read standard input. " + Trimmed(std::move(reason));
}

FileServices& PlatformFileServices()
{
    static const std::unique_ptr<FileServices> services = CreatePlatformFileServices(SystemCodePage());
    return *services;
}
