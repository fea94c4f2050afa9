#include "core/DryRunFileServices.h"

namespace {

// A file made new and empty, that takes every write and keeps none.
class DroppingFile final : public OpenFile {
public:
    std::optional<unsigned long long> Size() override { return Written; }
    FileResult Read(char*, size_t, size_t& got) override
    {
        got = 0;
        return {};
    }
    FileResult Write(const char*, size_t size) override
    {
        Written += size;
        return {};
    }
    FileResult Flush() override { return {}; }

private:
    unsigned long long Written = 0;
};

} // namespace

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
    return (asked && Real.IsExistingNonFolder(*asked)) || MadeFiles.contains(Real.NameKey(path));
}

bool DryRunFileServices::IsFolder(const std::string& path)
{
    const auto asked = AskedPath(path);
    return (asked && Real.IsFolder(*asked)) || MadeFolders.contains(Real.NameKey(path));
}

// An entry keeps what it was under its new name. The names the run gives
// begin with a digit, so no rename of the run hides a file by its name.
bool DryRunFileServices::IsVisibleFile(const std::string& path)
{
    const auto asked = AskedPath(path);
    return asked && Real.IsVisibleFile(*asked);
}

OpenedFile DryRunFileServices::CreateNewFile(const std::string& path)
{
    if (Exists(path) || LinkTarget(path))
        return {nullptr, {FileResult::Outcome::Taken, {}}};
    MadeFiles.insert(Real.NameKey(path));
    return {std::make_unique<DroppingFile>(), {}};
}

FileResult DryRunFileServices::RemoveFile(const std::string& path)
{
    if (!MadeFiles.erase(Real.NameKey(path)))
        return FileResult::RefusedFor(RenameResult::NoSuchFile().Reason);
    return {};
}

FileResult DryRunFileServices::MakeFolder(const std::string& path)
{
    if (Exists(path) || LinkTarget(path))
        return {FileResult::Outcome::Taken, {}};
    MadeFolders.insert(Real.NameKey(path));
    return {};
}

// What the copy flushes was never written.
FileResult DryRunFileServices::FlushFolder(const std::string&) { return {}; }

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
