#pragma once

#include "fileservices/FileServices.h"
#include "tags/TrackTags.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Tags through other track tags, keeping a record, a folder's own, of the
// files its tag step found holding the fields asked of them, by their
// stamps (FolderHold::StampOf): a later step that asks a file the same,
// while its stamp is still the one recorded, leaves it without opening it.
// A record is removed before a step may make a temporary in the folder,
// and written only where the step left none, so that a step that finds the
// record need not look for temporaries. It is kept in the cache folder; one
// lost, cut short or spoilt costs only the reads it saved.
//
// A folder's step begins with RemoveLeftTemporaries and ends with the next
// step's beginning or with Save; the hold lives as long as its step.
class RecordedTrackTags final : public TrackTags {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    RecordedTrackTags(TrackTags& real, FileServices& files, Clock now = std::chrono::system_clock::now)
        : Real(real), Files(files), Now(std::move(now))
    {
    }

    std::vector<std::string> RemoveLeftTemporaries(FolderHold& hold) override;
    TagOutcome Tag(FolderHold& hold, std::string_view name, const TrackFields& fields) override;
    TagOutcome Foresee(FolderHold& hold, std::string_view name, const TrackFields& fields) override
    {
        return Real.Foresee(hold, name, fields);
    }
    TagOutcome TagCopy(OpenFile& copy, OpenFile& original, std::string_view name, const TrackFields& fields) override
    {
        return Real.TagCopy(copy, original, name, fields);
    }
    TagOutcome ForeseeCopy(OpenFile& original, std::string_view name, const TrackFields& fields) override
    {
        return Real.ForeseeCopy(original, name, fields);
    }

    // Ends the last step: keeps the record of the files it found holding
    // their fields, where that changed and the step left no temporary.
    // Nothing is said where the record can't be kept.
    void Save();

    // What the record holds of a file: its stamp, and the words of the
    // fields asked of it and of those it held, which they left unchanged.
    struct Entry {
        FileStamp Stamp;
        std::string_view Fields; // in the record's text, or in the step's own
        bool Holds = false;      // found so by this step
    };

private:
    // A folder's step, from its record as read.
    struct Step {
        FolderHold* Hold = nullptr;
        std::optional<std::string> Name; // of the folder's record, where its files are stamped
        bool Found = false;              // the record was there, whole
        bool Removed = false;
        bool MayHaveLeft = false; // a temporary behind
        int64_t StartSecond = 0;
        std::string Text;
        std::vector<Entry> Read; // by their files' identities, in order
        size_t Holding = 0;      // the entries read that the step found to hold
        std::vector<std::pair<FileStamp, std::string>> Added;
    };

    // The step's record removed, once, before the step may change its folder.
    void Forget(Step& step);

    TrackTags& Real;
    FileServices& Files;
    const Clock Now;
    std::optional<Step> Current;
};

// The record's text, and back, its entries' fields in the text read:
// nothing from a text that is not one whole.
std::string RecordText(std::vector<RecordedTrackTags::Entry> entries);
std::optional<std::vector<RecordedTrackTags::Entry>> ReadRecord(std::string_view text);
