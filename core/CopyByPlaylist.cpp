#include "core/CopyByPlaylist.h"

#include "core/LogForm.h"
#include "core/Playlist.h"
#include "core/PortableName.h"
#include "core/RunLogLines.h"
#include "core/SourceFinder.h"
#include "core/Spellings.h"
#include "core/ToolsUnt.h"
#include "core/UsableFolder.h"
#include "fileservices/AnsiText.h"
#include "fileservices/PathNames.h"
#include "fileservices/SystemPaths.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using Fault = EntryReason::Fault;
using Outcome = CopyResult::Outcome;

// The piece copied at a time: memory stays the same for files of any size.
// It starts on a page, as a file's bytes do in the system's cache: some
// processors copy into a buffer off a cache line's start several times
// slower, and malloc aligns only to 16 bytes.
struct alignas(4096) Piece {
    char Bytes[1 << 20];
};

// The target folder, made or checked as an existing empty one, as asked,
// and held from then on; or why not.
struct TargetFolder {
    std::unique_ptr<FolderHold> Hold; // null when refused
    CopyResult Refusal;
};

// The file system the copies go onto, as the target shows it, or the
// folder it is to be made in: the room it gives, where it tells, and
// whether it is FAT, where a file holds less than 4 GiB.
struct TargetFileSystem {
    std::optional<FolderSpace> Space;
    bool IsFat = false;
};

constexpr unsigned long long LargestFatFile = 0xFFFFFFFF;

// The FUSE program that mounts FAT where the kernel's vfat can't be
// loaded. Its version 1.0 keeps no write inside a file: a copy tagged in
// place there comes out damaged.
constexpr std::string_view Fusefat = "fuse.fusefat";

// The first line of the playlist written beside the copies.
constexpr std::string_view PlaylistStart = "#EXTM3U\r\n";

TargetFileSystem FileSystemOf(const std::string& target, FileServices& files, const CopyOptions& options)
{
    const CodePage& codePage = files.AnsiCodePage();
    const auto hold = files.HoldFolder(
        options.IntoExisting ? AddBackslash(target, codePage) : std::string(ParentFolderOf(target, codePage)));
    if (!hold)
        return {};
    // The kernel's FAT, fusefat, and Windows' volumes.
    const std::string kind = hold->FileSystemKind();
    const bool isFat = kind == "vfat" || kind == "msdos" || kind == Fusefat || kind.starts_with("FAT");
    return {hold->Space(), isFat};
}

// The bytes a file takes on the target, in whole clusters.
unsigned long long TakenBytes(unsigned long long size, const FolderSpace& space)
{
    return (size + space.Cluster - 1) / space.Cluster * space.Cluster;
}

// The target's absolute path, as a run's log names its folder: a new one's
// by its parent's, since a dry run does not make it; as given where the
// system can't tell.
std::string AbsoluteTarget(const std::string& target, const CodePage& codePage, const CopyOptions& options)
{
    if (options.IntoExisting)
        return AbsolutePath(target, codePage).value_or(target);
    const std::string_view parent = ParentFolderOf(target, codePage);
    const auto absoluteParent = AbsolutePath(parent.empty() ? "." : std::string(parent), codePage);
    if (!absoluteParent)
        return target;
    const bool endsInSeparator = IsPathSeparator(codePage.LastCharacter(*absoluteParent));
    return Joined({*absoluteParent, endsInSeparator ? "" : SystemSeparator(),
        LastName(WithoutTrailingSeparators(target, codePage), codePage)});
}

// Made or held only where there is no refusal before making it: a target
// too small is refused after the checks of its path, and nothing is made.
TargetFolder MakeTargetFolder(const std::string& target, FileServices& files, const CopyOptions& options,
    const CopyResult& beforeMaking)
{
    const auto refused = [&target](RunRefusal refusal, std::string reason = {}) {
        return TargetFolder{nullptr, {Outcome::Refused, refusal, target, std::move(reason)}};
    };
    const bool refusedBeforeMaking = beforeMaking.End == Outcome::Refused;
    const CodePage& codePage = files.AnsiCodePage();
    const auto held = [&]() {
        auto hold = files.HoldFolder(AddBackslash(target, codePage));
        return hold ? TargetFolder{std::move(hold), {}} : refused(RunRefusal::FolderGone);
    };
    if (options.IntoExisting) {
        if (!files.IsFolder(target))
            return refused(files.Exists(target) ? RunRefusal::FolderNotAFolder : RunRefusal::FolderMissing);
        TargetFolder folder = held();
        if (folder.Hold && !folder.Hold->Names().empty())
            return refused(RunRefusal::TargetNotEmpty);
        return folder.Hold && refusedBeforeMaking ? TargetFolder{nullptr, beforeMaking} : std::move(folder);
    }
    if (files.Exists(target) || files.LinkTarget(target))
        return refused(RunRefusal::TargetExists);
    const std::string_view parent = ParentFolderOf(target, codePage);
    if (!parent.empty() && !files.IsFolder(std::string(parent)))
        return refused(RunRefusal::TargetParentMissing);
    if (refusedBeforeMaking)
        return {nullptr, beforeMaking};
    const FileResult made = files.MakeFolder(target);
    if (made.Done == FileResult::Outcome::Taken)
        return refused(RunRefusal::TargetExists);
    return made ? held() : refused(RunRefusal::TargetNotMade, made.Reason);
}

// Copies the files one after the other, each whole before the next.
class Copier {
public:
    Copier(SourceFinder& sources, FolderHold& target, const CodePage& codePage, int digits, const CopyOptions& options)
        : Sources(sources), Target(target), Code(codePage), Digits(digits), Options(options),
          TagsInPlace(!options.Tags || target.FileSystemKind() != Fusefat), Buffer(std::make_unique<Piece>())
    {
    }

    // Copies the source under its number, and logs it: Done where the copy
    // goes on, as after a source that can't be opened or read, or is no
    // longer the file found, and after a name or a file that the target
    // refused alone.
    Outcome Copy(const Source& source, RunLog& log)
    {
        const int number = Options.Start + static_cast<int>(Progress.FilesDone);
        const std::string name
            = CopyName(number, source.Name, Digits, Code, SystemIsUtf8, LongestName, Options.Separator);
        EntryReason why;
        const std::unique_ptr<OpenFile> from = Sources.Open(source, why);
        if (!from)
            return NotCopied(source, why, Outcome::Done, log);
        std::string tagLine;
        if (const std::optional<Outcome> failed = Write(*from, *source.Size, name, number, tagLine, why))
            return NotCopied(source, why, *failed, log);
        log.Append(CopiedLine(source.Name, name));
        if (!tagLine.empty())
            log.Append(std::move(tagLine));
        ++Progress.FilesDone;
        Made.push_back(name);
        return Outcome::Done;
    }

    // Logs the source as not copied, for the reason; the end is the copy's.
    Outcome NotCopied(const Source& source, const EntryReason& why, Outcome end, RunLog& log)
    {
        log.Append(NotCopiedLine(source.Name));
        log.AppendReason(source.Name, why);
        SomeNotCopied = true;
        return end;
    }

    // Writes the playlist of the copies made, in their order, as every
    // player and Notepad read it: in UTF-8 without a mark, its lines ended
    // by CR LF. Done where the copy goes on; else why not, logged.
    Outcome WritePlaylist(const std::string& playlistPath, RunLog& log)
    {
        const std::string name = PortableName(StickPlaylistName(playlistPath), Code, SystemIsUtf8, LongestName);
        std::string text(PlaylistStart);
        for (const std::string& made : Made)
            text.append(SystemIsUtf8 ? made : AnsiToUtf8(made)).append("\r\n");
        const auto notWritten = [&](EntryReason why, Outcome end) {
            log.Append(NotCopiedLine(name));
            log.AppendReason(name, why);
            SomeNotCopied = true;
            return end;
        };
        OpenedFile to = Target.CreateNewFile(name, NewFile::Shown);
        if (!to.File)
            return to.Result.Done == FileResult::Outcome::Taken
                ? notWritten({Fault::NameTaken, name}, Outcome::Done)
                : notWritten({Fault::NotCopied, name, to.Result.Reason}, OneFileEnd(to.Result));
        FileResult written = to.File->Write(text.data(), text.size());
        if (written)
            written = to.File->Flush();
        if (!written) {
            to.File.reset();
            Target.RemoveFile(name);
            return notWritten({Fault::NotCopied, name, written.Reason}, OneFileEnd(written));
        }
        log.Append(PlaylistWrittenLine(name, Made.size()));
        return Outcome::Done;
    }

    CopyProgress Progress;
    bool SomeNotCopied = false;

private:
    // Nothing once the copy is whole; else why not, and how the copy goes
    // on: a fault stops it but for a read's or a refusal of this one file,
    // and the partial copy goes. No more than the size found is read: a
    // file that grew meanwhile is one changed. A copy tagged says so in
    // the tag line.
    std::optional<Outcome> Write(OpenFile& from, unsigned long long size, const std::string& name, int number,
        std::string& tagLine, EntryReason& why)
    {
        OpenedFile to = Target.CreateNewFile(name, NewFile::Shown);
        if (!to.File) {
            if (to.Result.Done == FileResult::Outcome::Taken) {
                why = {Fault::NameTaken, name};
                return Outcome::Stopped;
            }
            why = {Fault::NotCopied, name, to.Result.Reason};
            return OneFileEnd(to.Result);
        }
        const auto fail = [&](EntryReason reason, std::optional<Outcome> end) {
            why = std::move(reason);
            to.File.reset();
            Target.RemoveFile(name);
            return end;
        };
        unsigned long long copied = 0;
        for (;;) {
            if (Options.Interrupted && Options.Interrupted())
                return fail({Fault::Interrupted}, Outcome::Interrupted);
            if (copied == size)
                break;
            const auto wanted = static_cast<size_t>(std::min<unsigned long long>(sizeof Buffer->Bytes, size - copied));
            size_t got = 0;
            if (const FileResult read = from.Read(Buffer->Bytes, wanted, got); !read)
                return fail({Fault::Unreadable, {}, read.Reason}, Outcome::Done);
            if (got == 0)
                break;
            if (const FileResult written = to.File->Write(Buffer->Bytes, got); !written)
                return fail({Fault::NotCopied, name, written.Reason}, OneFileEnd(written));
            copied += got;
            Progress.BytesDone += got;
            if (Options.Progress)
                Options.Progress(Progress);
        }
        if (copied != size || from.Size() != size || to.File->Size() != copied)
            return fail({Fault::Changed}, Outcome::Stopped);
        if (Options.Tags && !TagsInPlace) {
            tagLine = NotTaggedLine(name, TagRefusalText(TagRefusal::NoWritesInPlace));
        } else if (Options.Tags) {
            // A copy the system failed to tag may be part written: it goes.
            // The total is the highest number the files found take.
            const std::string track = std::to_string(number) + "/" + std::to_string(Options.Start - 1 + Progress.Files);
            const TagOutcome tagged = Options.Tags->TagCopy(*to.File, from, name, FieldsOfTrack(track));
            if (tagged.Why == TagRefusal::Refused)
                return fail({Fault::NotCopied, name, tagged.Reason}, Outcome::Stopped);
            if (tagged.What == TagOutcome::Done::Written)
                tagLine = TaggedLine(name, track, tagged.Before, std::nullopt, std::nullopt);
            else if (tagged.What == TagOutcome::Done::Refused)
                tagLine = NotTaggedLine(name, tagged.Reason);
        }
        if (const FileResult flushed = to.File->Flush(); !flushed)
            return fail({Fault::NotCopied, name, flushed.Reason}, Outcome::Stopped);
        return std::nullopt;
    }

    // A refusal of one name or one file lets the copy go on; any other stops it.
    static Outcome OneFileEnd(const FileResult& refused)
    {
        return refused.OfOneFile ? Outcome::Done : Outcome::Stopped;
    }

    // The playlist's own name, its extension "m3u8".
    std::string StickPlaylistName(const std::string& playlistPath) const
    {
        if (playlistPath == "-")
            return "stdin.m3u8";
        const std::string_view name = FileNameOf(playlistPath, Code);
        const size_t dot = name.rfind('.');
        return std::string(name.substr(0, dot == 0 ? std::string_view::npos : dot)) + ".m3u8";
    }

    std::vector<std::string> Made; // the copies' names, in order
    SourceFinder& Sources;
    FolderHold& Target;
    const CodePage& Code;
    const bool SystemIsUtf8 = SystemTextIsUtf8();
    const size_t LongestName = Target.LongestNameInBytes();
    const int Digits;
    const CopyOptions& Options;
    const bool TagsInPlace; // the target keeps writes inside a file
    const std::unique_ptr<Piece> Buffer;
};

} // namespace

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
    const std::unique_ptr<TextPieces> pieces
        = files.OpenText(playlistPath, options.Ends == LineEnd::ZeroBytes ? EndingZero::None : EndingZero::Dropped);
    PlaylistText playlist = DecodedPlaylist(std::move(*pieces).Whole(), playlistPath);
    playlist.Ends = options.Ends;

    // Every entry's file is found before the first copy, for the digits of
    // their count and the bytes of them all, and the room they take.
    const TargetFileSystem onto = FileSystemOf(targetPath, files, options);
    Spellings names(playlist.Encoding, codePage);
    SourceFinder finder(files, playlistPath, folder.Hold.get(), names, options.RelativeTo);
    std::vector<Source> sources;
    CopyProgress all;
    unsigned long long needed = 0;
    // The playlist written last takes room too: at most each copy's number
    // and name, as UTF-8 from any code page, and its line's end.
    const unsigned long long utf8Bytes = SystemTextIsUtf8() ? 1 : 3;
    unsigned long long listBytes = 0;
    for (const Entry entry : Entries(playlist.Text, finder.TextCodePage(), playlist.Ends)) {
        Source& source = sources.emplace_back(finder.Find(entry));
        if (onto.IsFat && source.Size > LargestFatFile) {
            source.Missing = {Fault::TooLargeForFat};
            source.Missing.Bytes = *source.Size;
            source.Missing.Room = LargestFatFile;
            source.Size.reset();
        }
        if (source.Size) {
            ++all.Files;
            all.Bytes += *source.Size;
            if (onto.Space)
                needed += TakenBytes(*source.Size, *onto.Space);
            listBytes += utf8Bytes * (NumberedName(HighestNumber, "").size() + source.Name.size()) + 2;
        }
    }
    const unsigned long long playlistRoom
        = onto.Space && options.WritesPlaylist ? TakenBytes(PlaylistStart.size() + listBytes, *onto.Space) : 0;
    needed += playlistRoom;
    CopyResult tooSmall;
    if (onto.Space && needed > onto.Space->Free && !options.Partial)
        tooSmall = {Outcome::Refused, RunRefusal::TargetTooSmall, targetPath, TooSmallText(needed, onto.Space->Free)};

    TargetFolder target = MakeTargetFolder(targetPath, files, options, tooSmall);
    if (!target.Hold)
        return refused(std::move(target.Refusal));
    const std::string header = CopyHeaderLine(AbsoluteTarget(targetPath, codePage, options));
    FormedLog formed(log);
    formed.SetForm(LogFormFor(playlist.Encoding, header));
    formed.Append(header);
    formed.Append("");
    const int digits = options.Digits == DigitsOfTheCount
        ? DigitsOfCount(static_cast<size_t>(options.Start) + sources.size() - 1)
        : options.Digits;
    Copier copier(finder, *target.Hold, codePage, digits, options);
    copier.Progress = {0, all.Files, 0, all.Bytes};
    std::optional<unsigned long long> room;
    if (onto.Space)
        room = onto.Space->Free - std::min<unsigned long long>(onto.Space->Free, playlistRoom);
    CopyResult result;
    for (const Source& source : sources) {
        if (options.Interrupted && options.Interrupted()) {
            result.End = Outcome::Interrupted;
            break;
        }
        if (!source.Size) {
            copier.NotCopied(source, source.Missing, Outcome::Done, formed);
            continue;
        }
        if (static_cast<size_t>(options.Start) + copier.Progress.FilesDone > static_cast<size_t>(HighestNumber)) {
            copier.NotCopied(source, {Fault::NoNumberLeft}, Outcome::Done, formed);
            continue;
        }
        // With Partial the copy stops at the first file that does not fit.
        const unsigned long long taken = onto.Space ? TakenBytes(*source.Size, *onto.Space) : 0;
        if (room && taken > *room) {
            EntryReason why{Fault::DoesNotFit};
            why.Bytes = taken;
            why.Room = *room;
            result.End = copier.NotCopied(source, why, Outcome::Stopped, formed);
            break;
        }
        const size_t copiesBefore = copier.Progress.FilesDone;
        if (const Outcome copied = copier.Copy(source, formed); copied != Outcome::Done) {
            result.End = copied;
            break;
        }
        if (room && copier.Progress.FilesDone > copiesBefore)
            *room -= taken;
    }
    result.Copies = copier.Progress.FilesDone;
    if (const auto zero = pieces->ZeroBeforeText())
        formed.AppendZeroEnd(*zero);
    if (result.Copies == 0 && !options.IntoExisting) {
        // Nothing to keep; a folder that can't be removed stays empty.
        target.Hold.reset();
        files.RemoveEmptyFolder(targetPath);
        result.SomeNotCopied = copier.SomeNotCopied;
        return result;
    }
    // Written last, so that the copies stand first on the device, in order.
    if (result.Copies > 0 && result.End != Outcome::Interrupted && options.WritesPlaylist) {
        const Outcome written = copier.WritePlaylist(playlistPath, formed);
        if (result.End == Outcome::Done)
            result.End = written;
    }
    result.SomeNotCopied = copier.SomeNotCopied;
    // What was copied stays whole on the device however the copy ended.
    if (const FileResult flushed = target.Hold->Flush(); !flushed && result.End == Outcome::Done)
        return {Outcome::Stopped, RunRefusal::TargetNotFlushed, targetPath, flushed.Reason, result.SomeNotCopied,
            result.Copies};
    return result;
}
