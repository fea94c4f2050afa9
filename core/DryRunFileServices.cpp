/*
 * Answers look-ups by path as if the recorded renames had been made: a path is first turned into
 * the real path of the entry it would name, and the real services are asked about that. Files and
 * folders recorded as made count as there too. The records are shared with the folder holds, which
 * fill those of renames and files.
 */
#include "core/DryRunFileServices.h"

#include "fileservices/PathNames.h"

std::string DryRunFileServices::MadeFolderKey(std::string_view path)
{
    return Real.NameKey(std::string(WithoutTrailingSeparators(path, AnsiCodePage())));
}

std::optional<std::string> DryRunFileServices::RealPath(const std::string& path) const
{
    const std::string key = Real.NameKey(path);
    // Looked up before RenamedAway, as a name given up and then taken by another entry stands in
    // both: after "a" to "b" and "c" to "a", "a" leads to the real "c".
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
    // Each target is looked up in the records too, since the real system would follow the link
    // past the recorded renames.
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
    return (asked && Real.IsExistingNonFolder(*asked)) || MadeFiles.contains(Real.NameKey(path));
}

bool DryRunFileServices::IsFolder(const std::string& path)
{
    const auto asked = AskedPath(path);
    return (asked && Real.IsFolder(*asked)) || MadeFolders.contains(MadeFolderKey(path));
}

FileResult DryRunFileServices::MakeFolder(const std::string& path)
{
    // A link that leads nowhere doesn't exist as a file or folder, yet takes the name.
    if (Exists(path) || LinkTarget(path))
        return FileResult::TakenName();
    // The parent is kept so that a hold on this folder can ask it about name lengths and room.
    MadeFolders[MadeFolderKey(path)] = ParentFolderOf(path, AnsiCodePage());
    return {};
}

FileResult DryRunFileServices::RemoveEmptyFolder(const std::string& path)
{
    return MadeFolders.erase(MadeFolderKey(path)) ? FileResult{} : FileResult::NoSuchFile();
}

std::optional<std::string> DryRunFileServices::LinkTarget(const std::string& path)
{
    const auto real = RealPath(path);
    return real ? Real.LinkTarget(*real) : std::nullopt;
}
