#pragma once

#include "core/IndexText.h"
#include "core/Playlist.h"
#include "core/RunLog.h"
#include "core/RunReasons.h"
#include "fileservices/FileServices.h"
#include "tags/TrackTags.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// How far a copy has come: files and bytes copied, of all it found.
struct CopyProgress {
    size_t FilesDone = 0;
    size_t Files = 0;
    unsigned long long BytesDone = 0;
    unsigned long long Bytes = 0;
};

struct CopyOptions {
    // As NumberingOptions::Digits.
    int Digits = DefaultDigits;
    // The target is an existing empty folder rather than one the copy makes.
    bool IntoExisting = false;
    // Where the target's file system has less room than the copies take,
    // the whole files that fit are copied, in order, rather than none.
    bool Partial = false;
    // After the copies, a playlist of them is written beside them.
    bool WritesPlaylist = true;
    // The folder that entries' relative paths start from, in place of the
    // playlist's own; none where a FOLDER is given.
    std::optional<std::string> RelativeTo;
    // Told after every piece copied.
    std::function<void(const CopyProgress&)> Progress;
    // Asked before every piece: true once the copy is to stop.
    std::function<bool()> Interrupted;
    // As NumberingOptions::Start, NumberingOptions::Separator and
    // NumberingOptions::Ends.
    int Start = FirstNumber;
    std::string Separator{NumberSeparator};
    LineEnd Ends = LineEnd::Breaks;
    // Each copy gets its number as its track, and the count of the files
    // found as the total, in place, before it is flushed.
    TrackTags* Tags = nullptr;
};

struct CopyResult {
    enum class Outcome {
        Done,
        Refused,     // the paths, before anything was made
        Stopped,     // part way, at a copy that failed, which is gone
        Interrupted, // part way, and the copy in progress is gone
    };
    Outcome End = Outcome::Done;
    RunRefusal Refusal = RunRefusal::None; // why Refused, or why Stopped after the last copy
    std::string Path;                      // the path refused
    std::string SystemReason;              // for TargetNotMade and TargetNotFlushed; TooSmallText for TargetTooSmall
    bool SomeNotCopied = false;            // an entry, or the playlist written, got its "x" line
    size_t Copies = 0;                     // the copies made
};

// Copies the files the playlist lists, in its order, into the target
// folder, each under its running number: "Song.mp3" is copied as
// "01 - Song.mp3". With a folder, an entry is its file there, found as a
// run finds it; without one, the file its path names as a player reads it:
// an absolute path, a "file:" address, or a path from the playlist's own
// folder (the current one for "-"). The target is made new, or with
// IntoExisting is an existing empty folder, and the log names it by its
// absolute path. Where its file system gives
// its room, the copies must fit into it, each taking whole clusters; on
// FAT a file of 4 GiB or more is not copied. Each copy is made under its
// own name in turn, written whole, checked and flushed before the next, so
// that the target's entries stand in playlist order. A copy that fails is
// removed; where the system refused only that name or that file, or the
// source could not be read, the copy goes on with the next entry, and
// otherwise stops there. Unless interrupted, the copies are listed last in
// "NAME.m3u8" beside them, NAME the playlist's own ("stdin" for "-"), as
// players on phones and head units play a playlist file (WritesPlaylist).
// A folder made that got no copy is removed again. Writes one log line per
// entry and one for the playlist written, and its reason for one not
// copied. Lets the playlist's FileOpenError through.
CopyResult CopyByPlaylist(const std::string& playlistPath, const std::optional<std::string>& folderPath,
    const std::string& targetPath, RunLog& log, FileServices& files = PlatformFileServices(),
    const CopyOptions& options = {});
