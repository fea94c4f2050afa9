#pragma once

#include "core/IndexText.h"
#include "core/RunLog.h"
#include "core/RunReasons.h"
#include "fileservices/FileServices.h"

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
    // Told after every piece copied.
    std::function<void(const CopyProgress&)> Progress;
    // Asked before every piece: true once the copy is to stop.
    std::function<bool()> Interrupted;
    // As NumberingOptions::Start and NumberingOptions::Separator.
    int Start = FirstNumber;
    std::string Separator{NumberSeparator};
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
    std::string SystemReason;              // for TargetNotMade and TargetNotFlushed
};

// Copies the files the playlist lists, in its order, into the target
// folder, each under its running number: "Song.mp3" is copied as
// "01 - Song.mp3". With a folder, an entry is its file there, found as a
// run finds it; without one, the file its path names as a player reads it:
// an absolute path, a "file:" address, or a path from the playlist's own
// folder (the current one for "-"). The target is made new, or with
// IntoExisting is an existing empty folder. Each copy is made under its
// own name in turn, written whole, checked and flushed before the next, so
// that the target's entries stand in playlist order; a copy that fails is
// removed, and the copy stops there. Writes one log line per entry, and
// its reason for one not copied. Lets the playlist's FileOpenError through.
CopyResult CopyByPlaylist(const std::string& playlistPath, const std::optional<std::string>& folderPath,
    const std::string& targetPath, RunLog& log, FileServices& files = PlatformFileServices(),
    const CopyOptions& options = {});
