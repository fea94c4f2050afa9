#include "core/CopyByPlaylist.h"

#include "core/EntryFinder.h"
#include "core/Playlist.h"
#include "core/RunLogLines.h"
#include "core/Spellings.h"
#include "core/ToolsUnt.h"
#include "core/UsableFolder.h"
#include "fileservices/AnsiText.h"

#include <cctype>
#include <memory>
#include <vector>

namespace {

using Fault = EntryReason::Fault;
using Outcome = CopyResult::Outcome;

// FAT, exFAT and NTFS take a name of up to 255 UTF-16 units.
constexpr size_t LongestPortableName = 255;

// The piece copied at a time: memory stays the same for files of any size.
// It starts on a page, as a file's bytes do in the system's cache: some
// processors copy into a buffer off a cache line's start several times
// slower, and malloc aligns only to 16 bytes.
struct alignas(4096) Piece {
    char Bytes[1 << 20];
};

// The text's characters, each as its bytes: in UTF-8 by its sequences, so
// that a name is cut between characters only.
std::vector<std::string_view> CharactersIn(std::string_view text, const CodePage& codePage, bool utf8)
{
    std::vector<std::string_view> characters;
    if (!utf8) {
        for (const std::string_view character : codePage.CharactersOf(text))
            characters.push_back(character);
        return characters;
    }
    for (size_t at = 0; at < text.size();) {
        size_t end = at + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        characters.push_back(text.substr(at, end - at));
        at = end;
    }
    return characters;
}

// A character's UTF-16 units: two beyond the basic plane, which in UTF-8
// takes four bytes and which no double-byte code page reaches.
size_t Units(std::string_view character) { return character.size() >= 4 ? 2 : 1; }

size_t Units(const std::vector<std::string_view>& characters)
{
    size_t units = 0;
    for (const std::string_view character : characters)
        units += Units(character);
    return units;
}

// Windows drops dots and blanks at a name's end, so "_" stands for each.
void EndWithoutDotsOrBlanks(std::string& name)
{
    for (size_t end = name.size(); end > 0 && (name[end - 1] == '.' || name[end - 1] == ' '); --end)
        name[end - 1] = '_';
}

// "\" or "/": a ":" parts no path on POSIX systems, and on Windows only
// after a drive.
bool IsPathSeparator(std::string_view character)
{
    return character == WindowsSeparator || character == PosixSeparator;
}

// The name of the file a path names, as the system reads it: after its
// last separator, or a drive's ":".
std::string_view FileNameOf(std::string_view path, const CodePage& codePage)
{
    size_t nameStart = 0;
    size_t at = 0;
    for (const std::string_view character : codePage.CharactersOf(path)) {
        at += character.size();
        if (IsPathSeparator(character) || (character == DriveSeparator && at == 2))
            nameStart = at;
    }
    return path.substr(nameStart);
}

// The folder of a path, with its separator: empty for a bare name.
std::string_view FolderOf(std::string_view path, const CodePage& codePage)
{
    return path.substr(0, path.size() - FileNameOf(path, codePage).size());
}

bool StartsWithSeparator(std::string_view path) { return !path.empty() && IsPathSeparator(path.substr(0, 1)); }

// "C:\..." or "C:/...": a drive's path, absolute on Windows and nothing on
// a system without drives.
bool IsDrivePath(std::string_view path)
{
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == DriveSeparator[0]
        && StartsWithSeparator(path.substr(2));
}

// A "file:" address as a path: "file:///music/a%20b.mp3" is "/music/a b.mp3"
// ("C:/music/..." for "file:///C:/music/..." where there are drives), its
// escapes decoded as UTF-8 bytes; "localhost" is this machine, and another
// host's file a share, where there are shares. None for a file of another
// host here.
std::optional<std::string> AddressPath(std::string_view address)
{
    // Systems with drives have shares too.
    const bool drives = IsAbsolutePath("C:\\");
    std::string_view rest = address.substr(5);
    std::string_view host;
    if (rest.starts_with("//")) {
        const size_t pathStart = std::min(rest.find('/', 2), rest.size());
        host = rest.substr(2, pathStart - 2);
        rest = rest.substr(pathStart);
        if (host == "localhost")
            host = {};
    }
    if (!host.empty() && !drives)
        return std::nullopt;
    std::string path = host.empty() ? PercentDecoded(rest) : PercentDecoded(Joined({"//", host, rest}));
    if (drives && path.starts_with('/') && IsDrivePath(std::string_view(path).substr(1)))
        path.erase(0, 1);
    if (path.find('\0') != std::string::npos)
        return std::nullopt;
    return SystemTextIsUtf8() ? std::optional(path) : Utf8ToAnsiPath(path);
}

bool IsAddress(std::string_view line)
{
    constexpr std::string_view Scheme = "file:";
    return line.size() > Scheme.size()
        && std::equal(Scheme.begin(), Scheme.end(), line.begin(),
            [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// An entry's file, as the copy found it: its path and its name, with its
// size when it was found; or why it was not.
struct Source {
    std::string Path;
    std::string Name; // as the log shows it
    std::optional<unsigned long long> Size;
    EntryReason Missing;
};

// Finds each entry's file, in the folder or by its path.
class SourceFinder {
public:
    SourceFinder(FileServices& files, const std::string& playlistPath, const FolderHold* folder, Spellings& names)
        : Files(files), Code(files.AnsiCodePage()), Names(names), Finder(names, Code), Folder(folder),
          PlaylistFolder(playlistPath == "-" ? std::string_view() : FolderOf(playlistPath, Code))
    {
    }

    const CodePage& TextCodePage() const { return Finder.TextCodePage(); }

    Source Find(const Entry& entry)
    {
        Source source;
        const auto whyNot = [&](const std::string& path) {
            return EntryReason{Files.Exists(path) ? Fault::NotPlainFile : Folder ? Fault::NotInFolder : Fault::NoSuchFile};
        };
        const auto there = [&](const std::string& path, EntryReason& why) {
            if (Files.IsVisibleFile(path))
                return true;
            why = whyNot(path);
            return false;
        };
        if (Folder) {
            const auto fits = [&](std::string_view name) {
                source.Path.assign(Folder->Prefix()).append(name);
                return name.size() <= Folder->LongestNameInBytes();
            };
            const auto found = Finder.Find(
                entry, source.Missing, [&](std::string_view name) { return fits(name) && Files.IsVisibleFile(source.Path); },
                [&](std::string_view name) { return fits(name) ? whyNot(source.Path) : EntryReason{Fault::NotInFolder}; });
            if (!found) {
                source.Name = Finder.Written(entry.FileName);
                return source;
            }
            source.Name = *found;
        } else {
            source.Name = Finder.Written(entry.FileName);
            if (!PathOf(entry, source) || !there(source.Path, source.Missing))
                return source;
            source.Name = FileNameOf(source.Path, Code);
        }
        OpenedFile opened = Files.OpenToRead(source.Path);
        if (opened.File)
            source.Size = opened.File->Size();
        if (!source.Size)
            source.Missing = {Fault::Unreadable, {}, opened.Result.Reason};
        return source;
    }

private:
    // The entry's path as a player reads it: a "file:" address, or its
    // line in the system's code page, from the playlist's folder unless it
    // is absolute.
    bool PathOf(const Entry& entry, Source& source)
    {
        std::optional<std::string> path;
        if (IsAddress(entry.Line))
            path = AddressPath(entry.Line);
        else if (const auto written = Names.AsWritten(Entry{{}, entry.Line}))
            path.emplace(*written);
        if (!path || FileNameOf(*path, Code).empty()) {
            source.Missing = {Fault::NoFileName};
            return false;
        }
        if (!IsAbsolutePath(*path) && IsDrivePath(*path)) {
            source.Missing = {Fault::WindowsPath};
            return false;
        }
        const bool fromPlaylist = !IsAbsolutePath(*path) && !StartsWithSeparator(*path);
        source.Path = fromPlaylist ? Joined({PlaylistFolder, *path}) : std::string(*path);
        return true;
    }

    FileServices& Files;
    const CodePage& Code;
    Spellings& Names;
    EntryFinder Finder;
    const FolderHold* const Folder;
    const std::string_view PlaylistFolder;
};

// The target folder made, or checked as an existing empty one, as asked.
CopyResult TargetRefusal(const std::string& target, FileServices& files, const CopyOptions& options)
{
    const auto refused = [&target](RunRefusal refusal, std::string reason = {}) {
        return CopyResult{Outcome::Refused, refusal, target, std::move(reason)};
    };
    const CodePage& codePage = files.AnsiCodePage();
    if (options.IntoExisting) {
        if (!files.IsFolder(target))
            return refused(files.Exists(target) ? RunRefusal::FolderNotAFolder : RunRefusal::FolderMissing);
        const auto hold = files.HoldFolder(AddBackslash(target, codePage));
        if (!hold)
            return refused(RunRefusal::FolderGone);
        return hold->Names().empty() ? CopyResult{} : refused(RunRefusal::TargetNotEmpty);
    }
    if (files.Exists(target) || files.LinkTarget(target))
        return refused(RunRefusal::TargetExists);
    std::string_view parent = target;
    while (!parent.empty() && IsPathSeparator(codePage.LastCharacter(parent)))
        parent.remove_suffix(1);
    parent = FolderOf(parent, codePage);
    if (!parent.empty() && !files.IsFolder(std::string(parent)))
        return refused(RunRefusal::TargetParentMissing);
    const FileResult made = files.MakeFolder(target);
    if (made.Done == FileResult::Outcome::Taken)
        return refused(RunRefusal::TargetExists);
    return made ? CopyResult{} : refused(RunRefusal::TargetNotMade, made.Reason);
}

// Copies the files one after the other, each whole before the next.
class Copier {
public:
    Copier(FileServices& files, const std::string& targetPrefix, int digits, const CopyOptions& options)
        : Files(files), Prefix(targetPrefix), Digits(digits), Options(options), Buffer(std::make_unique<Piece>())
    {
    }

    // Copies the source under its number, and logs it: Done where the copy
    // goes on, a source that can't be opened too, as one missing.
    Outcome Copy(const Source& source, RunLog& log)
    {
        const std::string name = CopyName(static_cast<int>(Progress.FilesDone) + 1, source.Name, Digits,
            Files.AnsiCodePage());
        EntryReason why;
        OpenedFile from = Files.OpenToRead(source.Path);
        const Outcome done = from.File ? Write(*from.File, *source.Size, name, why) : Outcome::Done;
        if (from.File && done == Outcome::Done) {
            log.Append(CopiedLine(source.Name, name));
            ++Progress.FilesDone;
            return done;
        }
        if (!from.File)
            why = {Fault::Unreadable, {}, from.Result.Reason};
        log.Append(NotCopiedLine(source.Name));
        log.AppendReason(source.Name, why);
        return done;
    }

    CopyProgress Progress;

private:
    // Done, or why not. Once the copy is made, a fault stops the copy, and
    // the partial copy goes.
    Outcome Write(OpenFile& from, unsigned long long size, const std::string& name, EntryReason& why)
    {
        const std::string path = Prefix + name;
        OpenedFile to = Files.CreateNewFile(path);
        if (!to.File) {
            why = to.Result.Done == FileResult::Outcome::Taken ? EntryReason{Fault::NameTaken, name}
                                                                : EntryReason{Fault::NotCopied, name, to.Result.Reason};
            return Outcome::Stopped;
        }
        const auto fail = [&](EntryReason reason, Outcome end) {
            why = std::move(reason);
            to.File.reset();
            Files.RemoveFile(path);
            return end;
        };
        unsigned long long copied = 0;
        for (;;) {
            if (Options.Interrupted && Options.Interrupted())
                return fail({Fault::Interrupted}, Outcome::Interrupted);
            size_t got = 0;
            if (const FileResult read = from.Read(Buffer->Bytes, sizeof Buffer->Bytes, got); !read)
                return fail({Fault::Unreadable, {}, read.Reason}, Outcome::Stopped);
            if (got == 0)
                break;
            if (const FileResult written = to.File->Write(Buffer->Bytes, got); !written)
                return fail({Fault::NotCopied, name, written.Reason}, Outcome::Stopped);
            copied += got;
            Progress.BytesDone += got;
            if (Options.Progress)
                Options.Progress(Progress);
        }
        if (copied != size || to.File->Size() != copied)
            return fail({Fault::Changed}, Outcome::Stopped);
        if (const FileResult flushed = to.File->Flush(); !flushed)
            return fail({Fault::NotCopied, name, flushed.Reason}, Outcome::Stopped);
        return Outcome::Done;
    }

    FileServices& Files;
    const std::string Prefix;
    const int Digits;
    const CopyOptions& Options;
    const std::unique_ptr<Piece> Buffer;
};

} // namespace

std::string CopyName(int number, std::string_view name, int digits, const CodePage& codePage)
{
    std::string holdable;
    holdable.reserve(name.size());
    for (const std::string_view character : codePage.CharactersOf(name))
        holdable.append(IsRefusedInWindowsNames(character) ? "_" : character);
    EndWithoutDotsOrBlanks(holdable);

    const std::string numbered = NumberedName(number, holdable, digits);
    const bool utf8 = SystemTextIsUtf8();
    std::vector<std::string_view> characters = CharactersIn(numbered, codePage, utf8);
    if (Units(characters) <= LongestPortableName)
        return numbered;
    // The extension is kept where it leaves room for a character of the name.
    const size_t prefix = numbered.size() - holdable.size();
    const size_t dot = holdable.rfind('.');
    std::string_view extension = dot == std::string::npos || dot == 0
        ? std::string_view()
        : std::string_view(numbered).substr(prefix + dot);
    const size_t extensionUnits = Units(CharactersIn(extension, codePage, utf8));
    if (extensionUnits + prefix >= LongestPortableName)
        extension = {};
    std::string shortened;
    size_t units = 0;
    for (const std::string_view character : characters) {
        if (units + Units(character) + (extension.empty() ? 0 : extensionUnits) > LongestPortableName)
            break;
        shortened.append(character);
        units += Units(character);
    }
    if (extension.empty())
        EndWithoutDotsOrBlanks(shortened);
    return shortened.append(extension);
}

CopyResult CopyByPlaylist(const std::string& playlistPath, const std::optional<std::string>& folderPath,
    const std::string& targetPath, RunLog& log, FileServices& files, const CopyOptions& options)
{
    log.Clear();
    const auto refused = [&log](CopyResult result) {
        log.Append(BadParametersLine);
        return result;
    };
    if (const RunRefusal refusal = PlaylistRefusal(playlistPath, files); refusal != RunRefusal::None)
        return refused({Outcome::Refused, refusal, playlistPath, {}});
    UsableFolder folder;
    if (folderPath) {
        folder = HoldUsableFolder(*folderPath, files);
        if (folder.Refusal != RunRefusal::None)
            return refused({Outcome::Refused, folder.Refusal, *folderPath, {}});
    }
    const CodePage& codePage = files.AnsiCodePage();
    if (codePage.EndsInLeadByte(targetPath))
        return refused({Outcome::Refused, RunRefusal::FolderEndsInLeadByte, targetPath, {}});
    const PlaylistText playlist = DecodedPlaylist(files.ReadWholeFile(playlistPath), playlistPath);

    // Every entry's file is found before the first copy, for the digits of
    // their count and the bytes of them all.
    Spellings names(playlist.Encoding, codePage);
    SourceFinder finder(files, playlistPath, folder.Hold.get(), names);
    std::vector<Source> sources;
    CopyProgress all;
    for (const Entry entry : Entries(playlist.Text, finder.TextCodePage())) {
        sources.push_back(finder.Find(entry));
        if (sources.back().Size) {
            ++all.Files;
            all.Bytes += *sources.back().Size;
        }
    }

    if (CopyResult target = TargetRefusal(targetPath, files, options); target.End != Outcome::Done)
        return refused(std::move(target));
    log.Append(CopyHeaderLine(targetPath));
    log.Append("");
    const int digits = options.Digits == DigitsOfTheCount ? DigitsOfCount(sources.size()) : options.Digits;
    Copier copier(files, AddBackslash(targetPath, codePage), digits, options);
    copier.Progress = {0, all.Files, 0, all.Bytes};
    CopyResult result;
    for (const Source& source : sources) {
        if (options.Interrupted && options.Interrupted()) {
            result.End = Outcome::Interrupted;
            break;
        }
        if (!source.Size) {
            log.Append(NotCopiedLine(source.Name));
            log.AppendReason(source.Name, source.Missing);
            continue;
        }
        if (copier.Progress.FilesDone + 1 > static_cast<size_t>(HighestNumber)) {
            log.Append(NotCopiedLine(source.Name));
            log.AppendReason(source.Name, {Fault::NoNumberLeft});
            continue;
        }
        if (const Outcome copied = copier.Copy(source, log); copied != Outcome::Done) {
            result.End = copied;
            break;
        }
    }
    // What was copied stays whole on the device however the copy ended.
    if (const FileResult flushed = files.FlushFolder(targetPath); !flushed && result.End == Outcome::Done)
        return {Outcome::Stopped, RunRefusal::TargetNotFlushed, targetPath, flushed.Reason};
    return result;
}
