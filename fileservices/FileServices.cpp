#include "fileservices/FileServices.h"

#include "fileservices/AnsiText.h"

namespace {

// The system's words without the blanks, control characters and periods
// it ends them in, so that a message can go on after them.
std::string WithoutItsEnd(std::string reason)
{
    while (!reason.empty() && (static_cast<unsigned char>(reason.back()) <= ' ' || reason.back() == '.'))
        reason.pop_back();
    return reason;
}

} // namespace

FileResult FileResult::RefusedFor(std::string reason, bool ofOneFile)
{
    return {Outcome::Refused, WithoutItsEnd(std::move(reason)), ofOneFile};
}

std::string OpenErrorText(const std::string& absolutePath, std::string reason)
{
    return "Cannot open file \"" + absolutePath + "\". " + WithoutItsEnd(std::move(reason));
}

std::string StandardInputErrorText(std::string reason)
{
    return "Cannot read standard input. " + WithoutItsEnd(std::move(reason));
}

FileServices& PlatformFileServices()
{
    static const std::unique_ptr<FileServices> services = CreatePlatformFileServices(SystemCodePage());
    return *services;
}
