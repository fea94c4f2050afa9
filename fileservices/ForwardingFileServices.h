#pragma once

#include "fileservices/FileServices.h"
#include "fileservices/ForwardingFolderHold.h"

#include <memory>
#include <optional>
#include <string>

// Other file services, call for call: services in front of them override
// only the calls they change, and wrap the holds they give in a
// ForwardingFolderHold to change a hold's.
class ForwardingFileServices : public FileServices {
public:
    // Only a reference is kept, so the real services must outlive this object.
    explicit ForwardingFileServices(FileServices& real) : Real(real) {}

    bool IsExistingNonFolder(const std::string& path) override { return Real.IsExistingNonFolder(path); }
    bool IsFolder(const std::string& path) override { return Real.IsFolder(path); }
    std::unique_ptr<FolderHold> HoldFolder(const std::string& prefix) override { return Real.HoldFolder(prefix); }
    std::unique_ptr<TextPieces> OpenText(const std::string& path, EndingZero zero) override
    {
        return Real.OpenText(path, zero);
    }
    std::optional<std::string> LinkTarget(const std::string& path) override { return Real.LinkTarget(path); }
    const CodePage& AnsiCodePage() override { return Real.AnsiCodePage(); }
    std::string NameKey(const std::string& path) override { return Real.NameKey(path); }
    FileResult MakeFolder(const std::string& path) override { return Real.MakeFolder(path); }
    FileResult RemoveEmptyFolder(const std::string& path) override { return Real.RemoveEmptyFolder(path); }

protected:
    // Overrides in derived classes reach the unchanged behaviour through this.
    FileServices& Real;
};
