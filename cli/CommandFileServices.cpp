#include "cli/CommandFileServices.h"

#include "fileservices/AnsiText.h"

namespace {

// The run's and the undo's paths are a folder's with a name after it, never
// this one alone.
const std::string StandardInput = "-";

} // namespace

CommandFileServices::CommandFileServices()
    : System(CreatePlatformFileServices(SystemCodePage(), SizelessText::ToItsEnd))
{
}

bool CommandFileServices::IsExistingNonFolder(const std::string& path)
{
    return path == StandardInput || System->IsExistingNonFolder(path);
}

std::string CommandFileServices::ReadWholeFile(const std::string& path)
{
    return path == StandardInput ? ReadStandardInput() : System->ReadWholeFile(path);
}
