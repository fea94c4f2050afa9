#pragma once

#include "fileservices/FileServices.h"

#include <set>
#include <string>

// The real file services, except that renaming a file whose path ends in
// one of the given names is refused, as a file in use would be.
class FaultInjectingFileServices final : public FileServices {
public:
    FaultInjectingFileServices(FileServices& real, std::set<std::string> refusedNames)
        : Real(real), RefusedNames(std::move(refusedNames))
    {
    }

    bool IsExistingNonFolder(const std::string& path) override { return Real.IsExistingNonFolder(path); }
    bool IsFolder(const std::string& path) override { return Real.IsFolder(path); }
    std::string ReadWholeFile(const std::string& path) override { return Real.ReadWholeFile(path); }
    bool IsVisibleFile(const std::string& path) override { return Real.IsVisibleFile(path); }
    const CodePage& AnsiCodePage() override { return Real.AnsiCodePage(); }

    bool RenameFile(const std::string& from, const std::string& to) override
    {
        for (const auto& name : RefusedNames)
            if (from.size() >= name.size() && from.compare(from.size() - name.size(), name.size(), name) == 0)
                return false;
        return Real.RenameFile(from, to);
    }

private:
    FileServices& Real;
    std::set<std::string> RefusedNames;
};
