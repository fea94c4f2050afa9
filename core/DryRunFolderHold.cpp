// The dry run's hold on a folder: each name it is asked about as the
// services' record of renames and made files says it would be.

#include "core/DryRunFileServices.h"

#include "core/ToolsUnt.h"
#include "fileservices/PathNames.h"

#include <cstdint>
#include <type_traits>

namespace {

// A file that takes every write and keeps none: one made new and empty, or
// one that is there, opened to be written in place, which reads as it is.
class DroppingFile final : public OpenFile {
public:
    explicit DroppingFile(std::unique_ptr<OpenFile> there = nullptr) : There(std::move(there)) {}

    std::optional<unsigned long long> Size() override { return There ? There->Size() : Written; }
    std::optional<FileIdentity> Identity() override { return There ? There->Identity() : std::nullopt; }
    bool IsPlainFile() override { return !There || There->IsPlainFile(); }
    FileResult Read(char* buffer, size_t size, size_t& got) override
    {
        got = 0;
        return There ? There->Read(buffer, size, got) : FileResult{};
    }
    FileResult Write(const char*, size_t size) override
    {
        Written += size;
        return {};
    }
    FileResult Flush() override { return {}; }
    FileResult Seek(unsigned long long offset) override { return There ? There->Seek(offset) : FileResult{}; }
    FileResult Truncate(unsigned long long) override { return {}; }
    std::optional<FileFacts> Facts() override { return There ? There->Facts() : FileFacts{}; }
    FileResult TakeRights(const FileFacts&) override { return {}; }

private:
    const std::unique_ptr<OpenFile> There;
    unsigned long long Written = 0;
};

} // namespace

// A real folder held, or one recorded as made, which holds what the copy
// made in it alone. Its names are recorded by the paths it was held by, as
// the services record every path.
class DryRunFileServices::Hold final : public FolderHold {
public:
    Hold(DryRunFileServices& services, std::unique_ptr<FolderHold> real, std::string prefix,
        std::unique_ptr<FolderHold> parent = nullptr)
        : Services(services), Real(std::move(real)), Parent(std::move(parent)), Prefix(std::move(prefix))
    {
    }

    // A folder only made here takes the names its parent's file system
    // takes; where that is not there either, the system judges each name.
    size_t LongestNameInBytes() const override
    {
        const FolderHold* const there = Real ? Real.get() : Parent.get();
        return there ? there->LongestNameInBytes() : SIZE_MAX;
    }
    bool NameFits(std::string_view name) const override
    {
        const FolderHold* const there = Real ? Real.get() : Parent.get();
        return !there || there->NameFits(name);
    }
    std::vector<std::string> Names() const override { return Real ? Real->Names() : std::vector<std::string>(); }

    // An entry keeps what it was under its new name. The names the run gives
    // begin with a digit, so no rename of the run hides a file by its name.
    bool IsVisibleFile(std::string_view name) override
    {
        if (!IsBare(name))
            return false;
        const auto asked = Services.AskedPath(PathOf(name));
        return asked && Asked(*asked, [](FolderHold& folder, std::string_view file) {
            return folder.IsVisibleFile(file);
        });
    }

    bool Exists(std::string_view name) override { return IsBare(name) && Services.Exists(PathOf(name)); }

    // Succeeds where the real rename, which never replaces, would: a link
    // that points nowhere takes its name too, and a name that is already
    // another of the file's own keeps it, as the old name goes.
    FileResult Rename(std::string_view from, std::string_view to) override { return Renamed(from, to, false); }

    // Asks the system about the names' real paths.
    bool AreOneFile(std::string_view a, std::string_view b) override
    {
        if (!IsBare(a) || !IsBare(b))
            return false;
        const auto realA = Services.RealPath(PathOf(a));
        const auto realB = Services.RealPath(PathOf(b));
        if (!realA || !realB)
            return false;
        const auto nameB = NameInside(*realB);
        return nameB
            && Asked(*realA, [&](FolderHold& folder, std::string_view file) { return folder.AreOneFile(file, *nameB); });
    }

    // The new name leads to the file's real entry, where the real link
    // would be made: where nothing has the name yet.
    FileResult Link(std::string_view existing, std::string_view name) override
    {
        if (!IsBare(existing) || !IsBare(name))
            return NotBare();
        const std::string file = PathOf(existing), link = PathOf(name);
        if (!Services.Exists(file))
            return FileResult::NoSuchFile();
        if (Services.Exists(link) || Services.LinkTarget(link))
            return FileResult::TakenName();
        Services.RenamedAway.erase(Key(link));
        Services.RenamedTo[Key(link)] = *Services.RealPath(file);
        return {};
    }

    // That of the entry the rename moved, which keeps it.
    std::optional<FileIdentity> IdentityOf(std::string_view name) override
    {
        const auto real = IsBare(name) ? Services.RealPath(PathOf(name)) : std::nullopt;
        if (!real)
            return std::nullopt;
        return Asked(*real, [](FolderHold& folder, std::string_view file) { return folder.IdentityOf(file); });
    }

    // The entry a rename moved to the name, which the tags are read from.
    OpenedFile OpenToRead(std::string_view name) override
    {
        const auto real = IsBare(name) ? Services.RealPath(PathOf(name)) : std::nullopt;
        return real ? Asked(*real, [](FolderHold& folder, std::string_view file) { return folder.OpenToRead(file); })
                    : OpenedFile{nullptr, FileResult::NoSuchFile()};
    }

    OpenedFile CreateNewFile(std::string_view name, NewFile) override
    {
        if (!IsBare(name))
            return {nullptr, NotBare()};
        const std::string path = PathOf(name);
        if (Services.Exists(path) || Services.LinkTarget(path))
            return {nullptr, FileResult::TakenName()};
        Services.MadeFiles.insert(Key(path));
        return {std::make_unique<DroppingFile>(), {}};
    }

    FileResult RemoveFile(std::string_view name) override
    {
        if (!IsBare(name) || !Services.MadeFiles.erase(Key(PathOf(name))))
            return FileResult::NoSuchFile();
        return {};
    }

    // What the copy flushes was never written.
    FileResult Flush() override { return {}; }

    std::optional<uint64_t> SizeOf(std::string_view name) override
    {
        const auto real = IsBare(name) ? Services.RealPath(PathOf(name)) : std::nullopt;
        if (!real)
            return std::nullopt;
        return Asked(*real, [](FolderHold& folder, std::string_view file) { return folder.SizeOf(file); });
    }

    // A folder only made here would take its room from its parent's file system.
    std::optional<FolderSpace> Space() override
    {
        FolderHold* const there = Real ? Real.get() : Parent.get();
        return there ? there->Space() : std::nullopt;
    }
    std::string FileSystemKind() override
    {
        FolderHold* const there = Real ? Real.get() : Parent.get();
        return there ? there->FileSystemKind() : std::string();
    }

    OpenedFile OpenToWrite(std::string_view name) override
    {
        const auto real = IsBare(name) ? Services.RealPath(PathOf(name)) : std::nullopt;
        OpenedFile there = real ? Asked(*real, [](FolderHold& folder, std::string_view file) {
            return folder.OpenToRead(file);
        })
                                : OpenedFile{nullptr, FileResult::NoSuchFile()};
        if (there.File)
            there.File = std::make_unique<DroppingFile>(std::move(there.File));
        return there;
    }

    // The new name takes the entry renamed to it, whatever it named before.
    FileResult ReplacingRename(std::string_view from, std::string_view to) override
    {
        return Renamed(from, to, true);
    }

    // A dry run's names are not the real ones': no file is stamped, so its
    // tag step reads every file.
    std::optional<FileStamp> FolderStamp() override { return std::nullopt; }
    std::optional<FileStamp> StampOf(std::string_view) override { return std::nullopt; }
    void KeepStamps() override {}

private:
    // A name the real holds take: one that would lead out of the folder is
    // refused as they refuse it, before it is made a path.
    bool IsBare(std::string_view name) const { return IsBareName(name, Services.AnsiCodePage()); }
    static FileResult NotBare() { return FileResult::RefusedFor("Invalid file name"); }

    std::string PathOf(std::string_view name) const { return Joined({Prefix, name}); }

    // The rename recorded where the system would make it: the new name
    // leads to the old one's real entry, and the old name to nothing.
    FileResult Renamed(std::string_view from, std::string_view to, bool replacing)
    {
        if (!IsBare(from) || !IsBare(to))
            return NotBare();
        const std::string source = PathOf(from), target = PathOf(to);
        if (!Services.Exists(source))
            return FileResult::NoSuchFile();
        const bool taken = !replacing && (Services.Exists(target) || Services.LinkTarget(target));
        if (taken && !AreOneFile(from, to))
            return FileResult::TakenName();
        const std::string real = *Services.RealPath(source);
        Services.RenamedTo.erase(Key(source));
        Services.RenamedAway.insert(Key(source));
        if (!taken)
            Services.RenamedTo[Key(target)] = real;
        return {};
    }
    std::string Key(const std::string& path) const { return Services.Real.NameKey(path); }

    // The name of a path in this folder, as the paths recorded here are spelt.
    std::optional<std::string_view> NameInside(std::string_view path) const
    {
        if (!path.starts_with(Prefix))
            return std::nullopt;
        const std::string_view name = path.substr(Prefix.size());
        return IsBareName(name, Services.AnsiCodePage()) ? std::optional(name) : std::nullopt;
    }

    // What `ask` answers of the real path, in the real folder held, or in
    // its own folder, where a link led out of this one; false or nothing
    // where the folder is none.
    template <class Ask, class Answer = std::invoke_result_t<Ask, FolderHold&, std::string_view>>
    Answer Asked(const std::string& path, Ask ask)
    {
        if (const auto name = NameInside(path))
            return Real ? ask(*Real, *name) : Answer();
        const CodePage& codePage = Services.AnsiCodePage();
        const auto folder = Services.Real.HoldFolder(std::string(FolderOf(path, codePage)));
        return folder ? ask(*folder, FileNameOf(path, codePage)) : Answer();
    }

    DryRunFileServices& Services;
    const std::unique_ptr<FolderHold> Real;   // null for a folder recorded as made
    const std::unique_ptr<FolderHold> Parent; // of a folder recorded as made, where it is real
    const std::string Prefix;
};

std::unique_ptr<FolderHold> DryRunFileServices::HoldFolder(const std::string& prefix)
{
    if (auto real = Real.HoldFolder(prefix))
        return std::make_unique<Hold>(*this, std::move(real), prefix);
    const auto made = MadeFolders.find(MadeFolderKey(prefix));
    if (made == MadeFolders.end())
        return nullptr;
    return std::make_unique<Hold>(*this, nullptr, prefix, Real.HoldFolder(made->second));
}
