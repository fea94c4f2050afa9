/*
 * Passes each virtual call of the file services on to another object unchanged, so that a derived
 * class needs to override only what it alters. ReadWholeFile and Exists are not virtual and are
 * inherited; they call OpenText, IsExistingNonFolder and IsFolder on this object, so they follow a
 * derived class's overrides. Calls that the real services make among themselves do not come back
 * here.
 */
#pragma once

#include "fileservices/FileServices.h"

#include <memory>
#include <optional>
#include <string>

// Other file services, call for call: services in front of them override
// only the calls they change.
class ForwardingFileServices : public FileServices {
public:
    // Only a reference is kept, so the real services must outlive this object.
    explicit ForwardingFileServices(FileServices& real) : Real(real) {}

    bool IsExistingNonFolder(const std::string& path) override { return Real.IsExistingNonFolder(path); }
    bool IsFolder(const std::string& path) override { return Real.IsFolder(path); }
    std::unique_ptr<FolderHold> HoldFolder(const std::string& prefix) override { return Real.HoldFolder(prefix); }
    // The default for the ending zero belongs to the base's declaration; a call through this type
    // must name it.
    std::unique_ptr<TextPieces> OpenText(const std::string& path, EndingZero zero) override
    {
        return Real.OpenText(path, zero);
    }
    bool IsVisibleFile(const std::string& path) override { return Real.IsVisibleFile(path); }
    std::optional<std::string> LinkTarget(const std::string& path) override { return Real.LinkTarget(path); }
    RenameResult RenameFile(const std::string& from, const std::string& to) override { return Real.RenameFile(from, to); }
    bool AreOneFile(const std::string& a, const std::string& b) override { return Real.AreOneFile(a, b); }
    std::optional<FileIdentity> IdentityOf(const std::string& path) override { return Real.IdentityOf(path); }
    const CodePage& AnsiCodePage() override { return Real.AnsiCodePage(); }
    std::string NameKey(const std::string& path) override { return Real.NameKey(path); }
    OpenedFile OpenToRead(const std::string& path) override { return Real.OpenToRead(path); }
    OpenedFile CreateNewFile(const std::string& path) override { return Real.CreateNewFile(path); }
    FileResult RemoveFile(const std::string& path) override { return Real.RemoveFile(path); }
    FileResult MakeFolder(const std::string& path) override { return Real.MakeFolder(path); }
    FileResult FlushFolder(const std::string& path) override { return Real.FlushFolder(path); }

protected:
    // Overrides in derived classes reach the unchanged behaviour through this.
    FileServices& Real;
};
