// The record of files tagged: a line for the folder's stamp, a line a
// file, with its stamp, the fields asked of it and those it held, and a
// last line that counts them, so that a record cut short is no record. A
// file's line that is spoilt is no file's.

#include "tags/TagRecord.h"

#include "fileservices/SystemPaths.h"

#include <algorithm>
#include <charconv>
#include <chrono>

namespace {

using Done = TagOutcome::Done;

const std::string FirstLine = "quorvane tag record 1";
const std::string FolderLine = "folder ";
const std::string NoFolder = "changed";
const std::string LastLine = "files ";
const std::string RecordFolder = "tagged";

// The order of files by their identities: by device, then inode.
bool ComesBefore(const FileIdentity& a, const FileIdentity& b)
{
    return a.Device < b.Device || (a.Device == b.Device && a.Number < b.Number);
}

// A field none has is "-"; one with a text "=" and the text, which holds
// digits and "/" alone.
std::string FieldText(const std::optional<std::string>& field) { return field ? "=" + *field : "-"; }

std::string FieldsText(const TrackFields& fields)
{
    return FieldText(fields.Main) + " " + FieldText(fields.Id3v1) + " " + FieldText(fields.Ape) + " "
        + FieldText(fields.Info);
}

// A field's word at the text's start, and the blank after it, taken off
// the text into the field's text, `has` telling whether there is one;
// false where the word is no field's.
bool TakeWord(std::string_view& text, std::string& field, bool& has)
{
    size_t end = 0;
    while (end < text.size() && text[end] != ' ')
        ++end;
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(end == text.size() ? end : end + 1);
    if ((has = word != "-")) {
        if (word.empty() || word[0] != '=')
            return false;
        for (const char c : word.substr(1))
            if ((c < '0' || c > '9') && c != '/')
                return false;
        field.assign(word.substr(1));
    }
    return true;
}

bool TakeField(std::string_view& text, std::optional<std::string>& field)
{
    std::string word;
    bool has = false;
    if (!TakeWord(text, word, has))
        return false;
    if (has)
        field = std::move(word);
    else
        field.reset();
    return true;
}

// The fields' words, as FieldsText writes them.
bool TakeFields(std::string_view& text, TrackFields& fields)
{
    bool has = false;
    return TakeWord(text, fields.Main, has) && has && TakeField(text, fields.Id3v1) && TakeField(text, fields.Ape)
        && TakeField(text, fields.Info);
}

// The words of the fields given, as FieldsText writes them, at the text's
// start, taken off it; false where other words stand there.
bool TakeWordOf(std::string_view& text, const std::string* field)
{
    const bool taken = field ? text.size() > field->size() && text[0] == '=' && text.substr(1).starts_with(*field)
                             : text.starts_with('-');
    const size_t end = taken ? (field ? field->size() + 1 : 1) : 0;
    if (!taken || (end < text.size() && text[end] != ' '))
        return false;
    text.remove_prefix(std::min(text.size(), end + 1));
    return true;
}

bool TakeFieldsOf(std::string_view& text, const TrackFields& fields)
{
    const auto of = [](const std::optional<std::string>& field) { return field ? &*field : nullptr; };
    return TakeWordOf(text, &fields.Main) && TakeWordOf(text, of(fields.Id3v1)) && TakeWordOf(text, of(fields.Ape))
        && TakeWordOf(text, of(fields.Info));
}

// A number and the blank after it, taken off the text's start, its digits
// read by hand: from_chars takes several times as long, and a step reads
// five numbers a file. One of more than nineteen digits is none of ours.
template <class Number> bool TakeNumber(std::string_view& text, Number& number)
{
    constexpr size_t MostDigits = 19; // below 2^64
    size_t at = 0;
    uint64_t value = 0;
    while (at < text.size() && at <= MostDigits && text[at] >= '0' && text[at] <= '9')
        value = value * 10 + static_cast<uint64_t>(text[at++] - '0');
    if (at == 0 || at > MostDigits || at == text.size() || text[at] != ' ')
        return false;
    number = static_cast<Number>(value);
    text.remove_prefix(at + 1);
    return true;
}

// The record of a folder is named by the folder's identity.
std::string RecordName(const FileStamp& folder)
{
    return std::to_string(folder.File.Device) + "-" + std::to_string(folder.File.Number);
}

// The folder the records are in, made where asked and not there yet, with
// the folders above it: a new account has no ~/.cache.
std::unique_ptr<FolderHold> HoldRecords(FileServices& files, bool make)
{
    const auto cache = CacheFolder();
    if (!cache)
        return nullptr;
    const std::string folder = *cache + "/" + RecordFolder;
    if (make && !files.IsFolder(folder))
        for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
            files.MakeFolder(folder.substr(0, slash));
            if (slash == std::string::npos)
                break;
        }
    return files.HoldFolder(folder + "/");
}

// The whole text, as large as the file said it was when opened, or none:
// none of a file that is not a plain one, or larger than a record of ten
// million files.
std::optional<std::string> ReadText(FolderHold& records, const std::string& name)
{
    constexpr unsigned long long Largest = 1ull << 30;
    OpenedFile opened = records.OpenToRead(name);
    const auto size = opened.File && opened.File->IsPlainFile() ? opened.File->Size() : std::nullopt;
    if (!size || *size > Largest)
        return std::nullopt;
    std::string text(*size, '\0');
    for (size_t done = 0; done < text.size();) {
        size_t got = 0;
        if (!opened.File->Read(text.data() + done, text.size() - done, got) || got == 0)
            return std::nullopt;
        done += got;
    }
    return text;
}

// A stamp's words, its identity's first.
std::string StampText(const FileStamp& stamp)
{
    return std::to_string(stamp.File.Device) + " " + std::to_string(stamp.File.Number) + " "
        + std::to_string(stamp.ChangeSeconds) + " " + std::to_string(stamp.ChangeNanoseconds) + " "
        + std::to_string(stamp.Size);
}

bool TakeStamp(std::string_view& text, FileStamp& stamp)
{
    return TakeNumber(text, stamp.File.Device) && TakeNumber(text, stamp.File.Number)
        && TakeNumber(text, stamp.ChangeSeconds) && TakeNumber(text, stamp.ChangeNanoseconds)
        && TakeNumber(text, stamp.Size);
}

// The text's next line, taken off it; none where no line break ends it.
std::optional<std::string_view> TakeLine(std::string_view& text)
{
    const size_t end = text.find('\n');
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    return line;
}

} // namespace

std::string RecordLine(const FileStamp& stamp, const TrackFields& asked, const TrackFields& held)
{
    return StampText(stamp) + " " + FieldsText(asked) + " " + FieldsText(held);
}

std::string RecordText(const RecordedTrackTags::Record& record)
{
    std::string text = FirstLine + "\n" + FolderLine + (record.Folder ? StampText(*record.Folder) : NoFolder) + "\n";
    for (const std::string_view line : record.Files)
        text.append(line).append("\n");
    return text.append(LastLine).append(std::to_string(record.Files.size())).append("\n");
}

// The lines are parted here, and read only when a step asks of their files.
std::optional<RecordedTrackTags::Record> ReadRecord(std::string_view text)
{
    RecordedTrackTags::Record record;
    auto first = TakeLine(text), folder = TakeLine(text);
    if (first != FirstLine || !folder || !folder->starts_with(FolderLine))
        return std::nullopt;
    folder->remove_prefix(FolderLine.size());
    if (*folder != NoFolder) {
        const std::string stamp = std::string(*folder) + " "; // a blank ends each number
        std::string_view words = stamp;
        if (!TakeStamp(words, record.Folder.emplace()) || !words.empty())
            return std::nullopt;
    }
    record.Files.reserve(text.size() / 64); // about the length of a line
    while (auto line = TakeLine(text)) {
        if (line->starts_with(LastLine)) {
            line->remove_prefix(LastLine.size());
            size_t count = 0;
            const auto [last, fault] = std::from_chars(line->data(), line->data() + line->size(), count);
            if (!text.empty() || fault != std::errc() || last != line->data() + line->size()
                || count != record.Files.size())
                return std::nullopt;
            return record;
        }
        record.Files.push_back(*line);
    }
    return std::nullopt;
}

std::vector<std::string> RecordedTrackTags::RemoveLeftTemporaries(FolderHold& hold)
{
    Save();
    Step& step = Current.emplace();
    step.Hold = &hold;
    // A change made a whole second before the step has a change time that
    // no later change can share, whatever the file system's granularity,
    // up to a second, and wherever its clock stood within that second.
    step.StartSecond = std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count() - 1;
    const std::optional<FileStamp> folder = hold.FolderStamp();
    if (!folder)
        return Real.RemoveLeftTemporaries(hold);
    step.Name = RecordName(*folder);
    if (folder->ChangeSeconds < step.StartSecond)
        step.Folder = folder;
    if (const auto records = HoldRecords(Files, false))
        if (auto text = ReadText(*records, *step.Name))
            if (auto read = ReadRecord(step.Text = std::move(*text))) {
                step.Read = std::move(*read);
                step.Found = true;
                step.Held.resize(step.Read.Files.size());
            }
    // The folder as the record's step left it: no temporary made since.
    if (step.Folder && step.Read.Folder == step.Folder)
        return {};
    return Real.RemoveLeftTemporaries(hold);
}

// A step asks its files in the order the one before did, as a renumbering
// over the same playlist does: each is looked for first where the last one
// was found, and only then among all.
std::optional<size_t> RecordedTrackTags::LineOf(Step& step, const FileIdentity& file)
{
    const std::vector<std::string_view>& lines = step.Read.Files;
    const auto fileOf = [&lines](size_t at) {
        std::string_view line = lines[at];
        FileIdentity other;
        return TakeNumber(line, other.Device) && TakeNumber(line, other.Number) ? std::optional(other) : std::nullopt;
    };
    if (step.Next < lines.size() && fileOf(step.Next) == file)
        return step.Next++;
    if (!step.ByFile) {
        step.ByFile.emplace();
        for (size_t at = 0; at < lines.size(); ++at)
            if (const auto other = fileOf(at))
                step.ByFile->emplace_back(*other, at);
        std::sort(step.ByFile->begin(), step.ByFile->end(),
            [](const auto& a, const auto& b) { return ComesBefore(a.first, b.first); });
    }
    const auto found = std::lower_bound(step.ByFile->begin(), step.ByFile->end(), file,
        [](const auto& line, const FileIdentity& other) { return ComesBefore(line.first, other); });
    if (found == step.ByFile->end() || found->first != file)
        return std::nullopt;
    step.Next = found->second + 1;
    return found->second;
}

TagOutcome RecordedTrackTags::Tag(FolderHold& hold, std::string_view name, const TrackFields& fields)
{
    if (!Current || Current->Hold != &hold)
        return Real.Tag(hold, name, fields);
    Step& step = *Current;
    const std::optional<FileStamp> stamp = step.Name ? hold.StampOf(name) : std::nullopt;
    if (const auto at = stamp ? LineOf(step, stamp->File) : std::nullopt) {
        std::string_view words = step.Read.Files[*at];
        FileStamp recorded;
        TrackFields before;
        if (TakeStamp(words, recorded) && recorded == *stamp && TakeFieldsOf(words, fields)
            && TakeFields(words, before) && words.empty()) {
            step.Held[*at] = true;
            return {Done::Unchanged, std::move(before), TagRefusal::None, {}, std::nullopt, std::nullopt};
        }
    }
    TagOutcome outcome = Real.Tag(hold, name, fields);
    // By the stamp it had before it was read: one changed meanwhile has
    // another. A file just written is recorded once a later step reads it.
    if (outcome.What != Done::Unchanged)
        step.Changed = true; // a temporary made, and renamed or removed
    else if (stamp && stamp->ChangeSeconds < step.StartSecond)
        step.Added.push_back(RecordLine(*stamp, fields, outcome.Before));
    return outcome;
}

void RecordedTrackTags::Save()
{
    if (!Current)
        return;
    Step& step = *Current;
    Record record{step.Changed ? std::nullopt : step.Folder, {}};
    const bool unchanged = step.Found && step.Read.Folder == record.Folder && step.Added.empty()
        && std::find(step.Held.begin(), step.Held.end(), false) == step.Held.end();
    if (step.Name && !unchanged)
        if (const auto records = HoldRecords(Files, true)) {
            for (size_t at = 0; at < step.Read.Files.size(); ++at)
                if (step.Held[at])
                    record.Files.push_back(step.Read.Files[at]);
            record.Files.insert(record.Files.end(), step.Added.begin(), step.Added.end());
            const std::string text = RecordText(record), written = *step.Name + ".new";
            OpenedFile file = records->CreateNewFile(written, NewFile::Shown);
            if (!file.File && file.Result.Done == FileResult::Outcome::Taken && records->RemoveFile(written))
                file = records->CreateNewFile(written, NewFile::Shown); // left by a step cut short
            if (file.File) {
                const bool whole = static_cast<bool>(file.File->Write(text.data(), text.size()));
                file.File.reset();
                if (!whole || !records->ReplacingRename(written, *step.Name))
                    records->RemoveFile(written);
            }
        }
    Current.reset();
}
