#pragma once

#include "fileservices/FileServices.h"
#include "tags/TrackTags.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Tags through other track tags, keeping a record, a folder's own, of the
// files its tag step found holding the fields asked of them, by their
// stamps (FolderHold::StampOf): a later step that asks a file the same,
// while its stamp is still the one recorded, leaves it without opening it.
// The record keeps the folder's stamp too, where the step changed nothing
// in it: a later step that finds the folder so knows that no temporary was
// made there since, and does not look for one. The record is kept in the
// cache folder; one lost, cut short or spoilt costs only the reads it saved.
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
    // their fields, where that changed. Nothing is said where the record
    // can't be kept.
    void Save();

    // A record's contents: the folder's stamp where its step changed
    // nothing there, and a line for each file, in the order its step asked
    // them: the file's stamp, and the words of the fields asked of it and
    // of those it held, which they left unchanged.
    struct Record {
        std::optional<FileStamp> Folder;
        std::vector<std::string_view> Files;
    };

private:
    // A folder's step, from its record as read.
    struct Step {
        FolderHold* Hold = nullptr;
        std::optional<std::string> Name; // of the folder's record, where its files are stamped
        std::optional<FileStamp> Folder; // as the step began, where nothing changed it that second
        bool Changed = false;            // the step made, renamed or removed a name in the folder
        int64_t StartSecond = 0;
        std::string Text;
        Record Read;
        bool Found = false;     // the record was there, whole
        size_t Next = 0;        // the line where the next file is looked for first
        std::vector<bool> Held; // the lines whose files the step found as recorded
        // The lines by their files, once a file was not where it was looked for first.
        std::optional<std::vector<std::pair<FileIdentity, size_t>>> ByFile;
        std::vector<std::string> Added;
    };

    // The line of the file, if the record has one.
    static std::optional<size_t> LineOf(Step& step, const FileIdentity& file);

    TrackTags& Real;
    FileServices& Files;
    const Clock Now;
    std::optional<Step> Current;
};

// The record's text, and back, its lines in the text read: nothing from a
// text that is not one whole.
std::string RecordText(const RecordedTrackTags::Record& record);
std::optional<RecordedTrackTags::Record> ReadRecord(std::string_view text);

// A record's line: the file's stamp, and its fields' words after it.
std::string RecordLine(const FileStamp& stamp, const TrackFields& asked, const TrackFields& held);
