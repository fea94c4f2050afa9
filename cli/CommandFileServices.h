#pragma once

#include "fileservices/FileServices.h"

#include <memory>
#include <string>

// The command's file services: the system's, reading a pipe or a device to
// its end, as a script feeds the command through one, and taking "-" as a
// playlist or a log for standard input.
class CommandFileServices final : public FileServices {
public:
    CommandFileServices();

    bool IsExistingNonFolder(const std::string& path) override;
    bool IsFolder(const std::string& path) override { return System->IsFolder(path); }
    std::unique_ptr<FolderHold> HoldFolder(const std::string& prefix) override { return System->HoldFolder(prefix); }
    std::string ReadWholeFile(const std::string& path) override;
    bool IsVisibleFile(const std::string& path) override { return System->IsVisibleFile(path); }
    std::optional<std::string> LinkTarget(const std::string& path) override { return System->LinkTarget(path); }
    RenameResult RenameFile(const std::string& from, const std::string& to) override { return System->RenameFile(from, to); }
    bool AreOneFile(const std::string& a, const std::string& b) override { return System->AreOneFile(a, b); }
    const CodePage& AnsiCodePage() override { return System->AnsiCodePage(); }
    std::string NameKey(const std::string& path) override { return System->NameKey(path); }

private:
    const std::unique_ptr<FileServices> System;
};
