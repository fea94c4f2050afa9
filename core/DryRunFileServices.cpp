#include "core/DryRunFileServices.h"

std::optional<std::string> DryRunFileServices::RealPath(const std::string& path) const
{
    const std::string key = Real.NameKey(path);
    if (const auto renamed = RenamedTo.find(key); renamed != RenamedTo.end())
        return renamed->second;
    if (RenamedAway.contains(key))
        return std::nullopt;
    return path;
}

std::optional<std::string> DryRunFileServices::AskedPath(const std::string& path)
{
    const auto real = RealPath(path);
    if (!real)
        return std::nullopt;
    constexpr int MostLinks = 40; // as Linux follows
    std::string end = *real;
    bool renamedOnTheWay = false;
    for (int links = 1; const auto target = Real.LinkTarget(end); ++links) {
        const auto next = RealPath(*target);
        if (!next || links > MostLinks)
            return std::nullopt;
        renamedOnTheWay = renamedOnTheWay || *next != *target;
        end = *next;
    }
    return renamedOnTheWay ? end : *real;
}

bool DryRunFileServices::IsExistingNonFolder(const std::string& path)
{
    const auto asked = AskedPath(path);
    return asked && Real.IsExistingNonFolder(*asked);
}

bool DryRunFileServices::IsFolder(const std::string& path)
{
    const auto asked = AskedPath(path);
    return asked && Real.IsFolder(*asked);
}

// An entry keeps what it was under its new name. The names the run gives
// begin with a digit, so no rename of the run hides a file by its name.
bool DryRunFileServices::IsVisibleFile(const std::string& path)
{
    const auto asked = AskedPath(path);
    return asked && Real.IsVisibleFile(*asked);
}

std::optional<std::string> DryRunFileServices::LinkTarget(const std::string& path)
{
    const auto real = RealPath(path);
    return real ? Real.LinkTarget(*real) : std::nullopt;
}

// Succeeds where the real rename, which never replaces, would: a link that
// points nowhere takes its name too, and a name that is already another of
// the file's own keeps it, as the old name goes.
RenameResult DryRunFileServices::RenameFile(const std::string& from, const std::string& to)
{
    if (!Exists(from))
        return RenameResult::NoSuchFile();
    const bool taken = Exists(to) || LinkTarget(to);
    if (taken && !AreOneFile(from, to))
        return {RenameResult::Outcome::Taken, {}};
    const std::string real = *RealPath(from);
    RenamedTo.erase(Real.NameKey(from));
    RenamedAway.insert(Real.NameKey(from));
    if (!taken)
        RenamedTo[Real.NameKey(to)] = real;
    return {};
}

bool DryRunFileServices::AreOneFile(const std::string& a, const std::string& b)
{
    const auto realA = RealPath(a);
    const auto realB = RealPath(b);
    return realA && realB && Real.AreOneFile(*realA, *realB);
}

std::optional<FileIdentity> DryRunFileServices::IdentityOf(const std::string& path)
{
    const auto real = RealPath(path);
    return real ? Real.IdentityOf(*real) : std::nullopt;
}
