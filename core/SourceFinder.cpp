/*
 * Finds the file that a playlist's entry stands for, in one given folder or at the path the entry
 * names, and opens it later for reading. Find settles folder and name, opens the file briefly
 * through OpenAt and keeps its size and identity; Open goes to the same place again and compares
 * both. Whether Folder is null decides the way for Find and OpenAt alike, so the folder passed in
 * must outlive the finder.
 */
#include "core/SourceFinder.h"

#include "core/ToolsUnt.h"
#include "fileservices/AnsiText.h"
#include "fileservices/PathNames.h"
#include "fileservices/SystemPaths.h"

#include <algorithm>
#include <cctype>

namespace {

using Fault = EntryReason::Fault;

bool StartsWithSeparator(std::string_view path) { return !path.empty() && IsPathSeparator(path.substr(0, 1)); }

// A "file:" address as a path: "file:///music/a%20b.mp3" is "/music/a b.mp3"
// ("C:/music/..." for "file:///C:/music/..." where there are drives), its
// escapes decoded as UTF-8 bytes; "localhost" is this machine, and another
// host's file a share, where there are shares. None for a file of another
// host here.
std::optional<std::string> AddressPath(std::string_view address)
{
    // Systems with drives have shares too.
    const bool drives = IsAbsolutePath("C:\\");
    // Cuts off "file:", so the address must have passed IsAddress first.
    std::string_view rest = address.substr(5);
    std::string_view host;
    if (rest.starts_with("//")) {
        // The search starts behind the two slashes. "///music/a.mp3" gives an empty host and
        // "/music/a.mp3"; "//server" without a path gives the host and an empty rest.
        const size_t pathStart = std::min(rest.find('/', 2), rest.size());
        host = rest.substr(2, pathStart - 2);
        rest = rest.substr(pathStart);
        if (host == "localhost")
            host = {};
    }
    if (!host.empty() && !drives)
        return std::nullopt;
    // Decoding comes after the host is split off, so that an escaped slash, "%2F", can't move the
    // border between host and path.
    std::string path = host.empty() ? PercentDecoded(rest) : PercentDecoded(Joined({"//", host, rest}));
    if (drives && path.starts_with('/') && IsDrivePath(std::string_view(path).substr(1)))
        path.erase(0, 1);
    // A "%00" decodes to a zero byte, at which a system call would end the path and so name
    // another file.
    if (path.find('\0') != std::string::npos)
        return std::nullopt;
    return SystemTextIsUtf8() ? std::optional(path) : Utf8ToAnsiPath(path);
}

bool IsAddress(std::string_view line)
{
    // Lower case, as only the line's letters are lowered: "FILE:/a.mp3" matches. A bare "file:"
    // does not, since something must follow.
    constexpr std::string_view Scheme = "file:";
    return line.size() > Scheme.size()
        && std::equal(Scheme.begin(), Scheme.end(), line.begin(),
            [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

} // namespace

// Success shows in Size, which is set only together with File. Missing can't tell it, as its
// default is already the fault NotInFolder.
Source SourceFinder::Find(const Entry& entry)
{
    Source source;
    if (Folder) {
        // Tested before the folder is asked, so a name too long for it counts as not there.
        const auto fits = [&](std::string_view name) { return name.size() <= Folder->LongestNameInBytes(); };
        const auto found = Finder.Find(
            entry, source.Missing, [&](std::string_view name) { return fits(name) && Folder->IsVisibleFile(name); },
            [&](std::string_view name) {
                return EntryReason{fits(name) && Folder->Exists(name) ? Fault::NotPlainFile : Fault::NotInFolder};
            });
        // Set even when nothing was found, so that the entry still has a name to show.
        source.Name = found ? *found : Finder.Written(entry.FileName);
        if (!found)
            return source;
    } else {
        source.Name = Finder.Written(entry.FileName);
        // Only a list that zero bytes part has them.
        if (entry.Line.find_first_of("\r\n") != std::string_view::npos) {
            source.Missing = {Fault::HoldsLineBreak};
            return source;
        }
        const auto path = PathOf(entry, source.Missing);
        if (!path)
            return source;
        // This hold serves the check alone and ends with the branch; OpenAt takes its own.
        const std::unique_ptr<FolderHold> folder = Files.HoldFolder(std::string(FolderOf(*path, Code)));
        if (!folder || !folder->IsVisibleFile(FileNameOf(*path, Code))) {
            source.Missing = {Files.Exists(*path) ? Fault::NotPlainFile : Fault::NoSuchFile};
            // Set after the fault, because assigning Missing replaces the whole reason, Path
            // included.
            source.Missing.Path = *path;
            return source;
        }
        source.Folder = FolderOf(*path, Code);
        source.Name = FileNameOf(*path, Code);
    }
    // Identity and size come from one open file, so they can't belong to two files that had the
    // name in turn.
    const OpenedFile opened = OpenAt(source);
    if (!opened.File) {
        source.Missing = {Fault::Unreadable, {}, opened.Result.Reason};
    } else if (!opened.File->IsPlainFile()) {
        source.Missing = {Fault::NotPlainFile};
    } else {
        source.File = opened.File->Identity();
        source.Size = source.File ? opened.File->Size() : std::nullopt;
        if (!source.Size)
            source.Missing = {Fault::Unreadable};
    }
    return source;
}

// Takes a source that Find gave a size and an identity. On success why is left as it was.
std::unique_ptr<OpenFile> SourceFinder::Open(const Source& source, EntryReason& why)
{
    OpenedFile opened = OpenAt(source);
    if (!opened.File) {
        why = {Fault::Unreadable, {}, opened.Result.Reason};
        return nullptr;
    }
    // An identity or size the system can't give now is empty, differs from the one kept and so
    // counts as Replaced.
    if (!opened.File->IsPlainFile() || opened.File->Identity() != source.File || opened.File->Size() != source.Size) {
        why = {Fault::Replaced};
        return nullptr;
    }
    return std::move(opened.File);
}

OpenedFile SourceFinder::OpenAt(const Source& source)
{
    if (Folder)
        return Folder->OpenToRead(source.Name);
    // A folder that can't be held is reported as a missing file, whose reason Find and Open pass
    // on as Unreadable.
    const std::unique_ptr<FolderHold> folder = Files.HoldFolder(source.Folder);
    return folder ? folder->OpenToRead(source.Name) : OpenedFile{nullptr, FileResult::NoSuchFile()};
}

std::optional<std::string> SourceFinder::PathOf(const Entry& entry, EntryReason& why)
{
    // Comes first, since a stream's address would otherwise be read as a relative path.
    if (IsStreamAddress(entry.Line)) {
        why = {Fault::StreamAddress};
        return std::nullopt;
    }
    std::optional<std::string> path;
    // An address that gives no path is not tried as plain text; it ends as NoFileName below.
    if (IsAddress(entry.Line))
        path = AddressPath(entry.Line);
    else if (const auto written = Names.AsWritten(Entry{{}, entry.Line}))
        path.emplace(*written);
    // Windows finds a device's name in every folder, and opening one may wait forever.
    if (!path || !IsFileName(FileNameOf(*path, Code), Code)) {
        why = {Fault::NoFileName};
        return std::nullopt;
    }
    // Must precede the joining: without drives, "C:\music\a.mp3" is not absolute and would be
    // looked for under the playlist's folder.
    if (!IsAbsolutePath(*path) && IsDrivePath(*path)) {
        why = {Fault::WindowsPath};
        return std::nullopt;
    }
    // A path that starts with a separator is never joined, even where it lacks a drive to be
    // absolute. Otherwise "../a.mp3" with PathsFolder "/lists/" becomes "/lists/../a.mp3", its
    // ".." left to the system.
    const bool fromPlaylist = !IsAbsolutePath(*path) && !StartsWithSeparator(*path);
    return fromPlaylist ? Joined({PathsFolder, *path}) : std::move(*path);
}
