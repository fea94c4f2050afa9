#include "core/DryRunFileServices.h"

std::optional<std::string> DryRunFileServices::RealPath(const std::string& path) const
{
    if (const auto renamed = RenamedTo.find(path); renamed != RenamedTo.end())
        return renamed->second;
    if (RenamedAway.contains(path))
        return std::nullopt;
    return path;
}

bool DryRunFileServices::IsExistingNonFolder(const std::string& path)
{
    const auto real = RealPath(path);
    return real && Real.IsExistingNonFolder(*real);
}

bool DryRunFileServices::IsFolder(const std::string& path)
{
    const auto real = RealPath(path);
    return real && Real.IsFolder(*real);
}

// An entry keeps what it was under its new name. The names the run gives
// begin with a digit, so no rename of the run hides a file by its name.
bool DryRunFileServices::IsVisibleFile(const std::string& path)
{
    const auto real = RealPath(path);
    return real && Real.IsVisibleFile(*real);
}

// Succeeds where the real rename, which never replaces, would.
bool DryRunFileServices::RenameFile(const std::string& from, const std::string& to)
{
    if (!Exists(from) || Exists(to))
        return false;
    RenamedTo[to] = *RealPath(from);
    RenamedTo.erase(from);
    RenamedAway.insert(from);
    return true;
}
