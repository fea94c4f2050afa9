#include "cli/CommandFileServices.h"

#include "fileservices/AnsiText.h"

namespace {

// The run's and the undo's paths are a folder's with a name after it, never
// this one alone.
const std::string StandardInput = "-";

} // namespace

CommandFileServices::CommandFileServices()
    : CommandFileServices(CreatePlatformFileServices(SystemCodePage(), SizelessText::ToItsEnd))
{
}

CommandFileServices::CommandFileServices(std::unique_ptr<FileServices> system)
    : ForwardingFileServices(*system), System(std::move(system))
{
}

bool CommandFileServices::IsExistingNonFolder(const std::string& path)
{
    return path == StandardInput || Real.IsExistingNonFolder(path);
}

std::unique_ptr<TextPieces> CommandFileServices::OpenText(const std::string& path, EndingZero zero)
{
    return path == StandardInput ? StandardInputText(zero) : Real.OpenText(path, zero);
}
