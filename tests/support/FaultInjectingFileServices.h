#pragma once

#include "fileservices/ForwardingFileServices.h"

#include <set>
#include <string>

// The real file services, except that renaming a file whose name ends in
// one of the given names is refused, as a file in use would be.
class FaultInjectingFileServices final : public ForwardingFileServices {
public:
    FaultInjectingFileServices(FileServices& real, std::set<std::string> refusedNames)
        : ForwardingFileServices(real), RefusedNames(std::move(refusedNames))
    {
    }

    std::unique_ptr<FolderHold> HoldFolder(const std::string& prefix) override
    {
        return Wrapped<RefusingFolder>(Real.HoldFolder(prefix), RefusedNames);
    }

private:
    class RefusingFolder final : public ForwardingFolderHold {
    public:
        RefusingFolder(std::unique_ptr<FolderHold> real, const std::set<std::string>& refusedNames)
            : ForwardingFolderHold(std::move(real)), RefusedNames(refusedNames)
        {
        }

        FileResult Rename(std::string_view from, std::string_view to) override
        {
            for (const auto& name : RefusedNames)
                if (from.ends_with(name))
                    return {FileResult::Outcome::Refused, "Device or resource busy"};
            return Real->Rename(from, to);
        }

    private:
        const std::set<std::string>& RefusedNames;
    };

    const std::set<std::string> RefusedNames;
};
