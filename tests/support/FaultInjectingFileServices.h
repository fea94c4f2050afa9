#pragma once

#include "fileservices/ForwardingFileServices.h"

#include <set>
#include <string>

// The real file services, except that renaming a file whose path ends in
// one of the given names is refused, as a file in use would be.
class FaultInjectingFileServices final : public ForwardingFileServices {
public:
    FaultInjectingFileServices(FileServices& real, std::set<std::string> refusedNames)
        : ForwardingFileServices(real), RefusedNames(std::move(refusedNames))
    {
    }

    RenameResult RenameFile(const std::string& from, const std::string& to) override
    {
        for (const auto& name : RefusedNames)
            if (from.size() >= name.size() && from.compare(from.size() - name.size(), name.size(), name) == 0)
                return {RenameResult::Outcome::Refused, "Device or resource busy"};
        return Real.RenameFile(from, to);
    }

private:
    std::set<std::string> RefusedNames;
};
