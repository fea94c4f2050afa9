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

TargetFolder MakeTargetFolder(const std::string& target, FileServices& files, const CopyOptions& options)
{
    const auto refused = [&target](RunRefusal refusal, std::string reason = {}) {
        return TargetFolder{nullptr, {Outcome::Refused, refusal, target, std::move(reason)}};
    };
    const CodePage& codePage = files.AnsiCodePage();
    const auto held = [&]() {
        auto hold = files.HoldFolder(AddBackslash(target, codePage));
        return hold ? TargetFolder{std::move(hold), {}} : refused(RunRefusal::FolderGone);
    };
    if (options.IntoExisting) {
        if (!files.IsFolder(target))
            return refused(files.Exists(target) ? RunRefusal::FolderNotAFolder : RunRefusal::FolderMissing);
        TargetFolder folder = held();
        return !folder.Hold || folder.Hold->Names().empty() ? std::move(folder) : refused(RunRefusal::TargetNotEmpty);
    }
    if (files.Exists(target) || files.LinkTarget(target))
        return refused(RunRefusal::TargetExists);
    const std::string_view parent = ParentFolderOf(target, codePage);
    if (!parent.empty() && !files.IsFolder(std::string(parent)))
        return refused(RunRefusal::TargetParentMissing);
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
          Buffer(std::make_unique<Piece>())
    {
    }

    // Copies the source under its number, and logs it: Done where the copy
    // goes on, a source that can't be opened, or is no longer the file
    // found, too, as one missing.
    Outcome Copy(const Source& source, RunLog& log)
    {
        const int number = static_cast<int>(Progress.FilesDone) + 1;
        const std::string name = CopyName(number, source.Name, Digits, Code, SystemIsUtf8, LongestName);
        EntryReason why;
        const std::unique_ptr<OpenFile> from = Sources.Open(source, why);
        if (!from)
            return NotCopied(source, why, Outcome::Done, log);
        if (const Outcome done = Write(*from, *source.Size, name, why); done != Outcome::Done)
            return NotCopied(source, why, done, log);
        log.Append(CopiedLine(source.Name, name));
        ++Progress.FilesDone;
        return Outcome::Done;
    }

    CopyProgress Progress;

private:
    static Outcome NotCopied(const Source& source, const EntryReason& why, Outcome end, RunLog& log)
    {
        log.Append(NotCopiedLine(source.Name));
        log.AppendReason(source.Name, why);
        return end;
    }

    // Done, or why not. Once the copy is made, a fault stops the copy, and
    // the partial copy goes. No more than the size found is read: a file
    // that grew meanwhile is one changed.
    Outcome Write(OpenFile& from, unsigned long long size, const std::string& name, EntryReason& why)
    {
        OpenedFile to = Target.CreateNewFile(name);
        if (!to.File) {
            why = to.Result.Done == FileResult::Outcome::Taken ? EntryReason{Fault::NameTaken, name}
                                                                : EntryReason{Fault::NotCopied, name, to.Result.Reason};
            return Outcome::Stopped;
        }
        const auto fail = [&](EntryReason reason, Outcome end) {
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
        if (copied != size || from.Size() != size || to.File->Size() != copied)
            return fail({Fault::Changed}, Outcome::Stopped);
        if (const FileResult flushed = to.File->Flush(); !flushed)
            return fail({Fault::NotCopied, name, flushed.Reason}, Outcome::Stopped);
        return Outcome::Done;
    }

    SourceFinder& Sources;
    FolderHold& Target;
    const CodePage& Code;
    const bool SystemIsUtf8 = SystemTextIsUtf8();
    const size_t LongestName = Target.LongestNameInBytes();
    const int Digits;
    const CopyOptions& Options;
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

    TargetFolder target = MakeTargetFolder(targetPath, files, options);
    if (!target.Hold)
        return refused(std::move(target.Refusal));
    const std::string header = CopyHeaderLine(targetPath);
    FormedLog formed(log);
    formed.SetForm(LogFormFor(playlist.Encoding, header));
    formed.Append(header);
    formed.Append("");
    const int digits = options.Digits == DigitsOfTheCount ? DigitsOfCount(sources.size()) : options.Digits;
    Copier copier(finder, *target.Hold, codePage, digits, options);
    copier.Progress = {0, all.Files, 0, all.Bytes};
    CopyResult result;
    for (const Source& source : sources) {
        if (options.Interrupted && options.Interrupted()) {
            result.End = Outcome::Interrupted;
            break;
        }
        if (!source.Size) {
            formed.Append(NotCopiedLine(source.Name));
            formed.AppendReason(source.Name, source.Missing);
            continue;
        }
        if (copier.Progress.FilesDone + 1 > static_cast<size_t>(HighestNumber)) {
            formed.Append(NotCopiedLine(source.Name));
            formed.AppendReason(source.Name, {Fault::NoNumberLeft});
            continue;
        }
        if (const Outcome copied = copier.Copy(source, formed); copied != Outcome::Done) {
            result.End = copied;
            break;
        }
    }
    // What was copied stays whole on the device however the copy ended.
    if (const FileResult flushed = target.Hold->Flush(); !flushed && result.End == Outcome::Done)
        return {Outcome::Stopped, RunRefusal::TargetNotFlushed, targetPath, flushed.Reason};
    return result;
}
