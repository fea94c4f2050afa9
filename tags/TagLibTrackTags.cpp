// The track fields through TagLib, each format through its own class and
// save call: the generic tag of FileRef would turn an ID3v2.3 tag into
// 2.4, add an ID3v1 tag and drop the total.

#include "tags/ContentCheck.h"
#include "tags/DryRunTrackTags.h"
#include "tags/FileStream.h"
#include "tags/TrackTags.h"

#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tdebuglistener.h>
#include <taglib/textidentificationframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <memory>
#include <vector>

namespace {

using TagLib::String;

// TemporaryName builds names from these two and IsTagTemporary knows leftovers by them, so
// changing either leaves temporaries of earlier runs unrecognised.
const std::string TemporaryStart = ".quorvane-tag-";
const std::string TemporaryEnd = ".tmp";

// The temporary that a file's tagged copy is made in, named by the file's
// identity, so that no two files' copies meet.
std::string TemporaryName(const FileIdentity& file)
{
    // Device 5 and number 42 give ".quorvane-tag-5-42.tmp". The same file gets the same name
    // again, so a leftover stands in the way of a new copy until it is removed.
    return TemporaryStart + std::to_string(file.Device) + "-" + std::to_string(file.Number) + TemporaryEnd;
}

// A track field as a number, or a number and a total: one to nine digits each.
bool IsTrackText(std::string_view text)
{
    const auto isNumber = [](std::string_view digits) {
        return !digits.empty() && digits.size() < 10 && digits.find_first_not_of("0123456789") == std::string_view::npos;
    };
    const size_t slash = text.find('/');
    // "", "7" and "3/12" pass; "3/", "/12", "A1" and "1/2/3" don't. Nine digits at most keep a
    // number below 2^31, so it fits both unsigned and int.
    return text.empty()
        || (slash == std::string_view::npos ? isNumber(text)
                                            : isNumber(text.substr(0, slash)) && isNumber(text.substr(slash + 1)));
}

// Without a slash find gives npos, and substr then takes the whole text: "3/12" and "3" both give
// "3".
std::string_view NumberOf(std::string_view track) { return track.substr(0, track.find('/')); }
std::string_view TotalOf(std::string_view track)
{
    const size_t slash = track.find('/');
    return slash == std::string_view::npos ? std::string_view() : track.substr(slash + 1);
}
unsigned NumberValue(std::string_view digits)
{
    // An empty text is 0, the value the numeric formats use for no track. stoul throws on a text
    // without a number, so callers pass digits or nothing.
    return digits.empty() ? 0 : static_cast<unsigned>(std::stoul(std::string(digits)));
}

// Fields of a format that has no other tags than its own.
TrackFields MainField(std::string main) { return {std::move(main), std::nullopt, std::nullopt, std::nullopt}; }

String Text(std::string_view text) { return String(std::string(text), String::Latin1); }

// TagLib's debug messages go nowhere: a script reads the log alone.
class Silence final : public TagLib::DebugListener {
public:
    void printMessage(const String&) override {}
};

// One format's track fields in a file TagLib opened on a stream.
class FormatFile {
public:
    virtual ~FormatFile() = default;
    // To be asked before Read or Write, which go on to use tags that only a valid file is sure to
    // have.
    virtual bool IsValid() const = 0;
    // Main is the format's own field. Id3v1, Ape and Info have no value where the file lacks that
    // tag, and an empty text where it has the tag but no track in it.
    virtual TrackFields Read() = 0;
    // What the file's fields would be once written: the format keeps what it has room for.
    virtual TrackFields Written(const TrackFields& fields, const TrackFields& before) = 0;
    // Sets the fields and saves the file.
    virtual bool Write(const TrackFields& fields) = 0;
};

// The ID3v2 frame TRCK, in an MP3 or a WAV's ID3 chunk.
std::string ReadTrackFrame(TagLib::ID3v2::Tag* tag)
{
    // A missing tag and a missing frame both read as an empty text, so the two look alike to the
    // callers.
    if (!tag || tag->frameListMap()["TRCK"].isEmpty())
        return {};
    return tag->frameListMap()["TRCK"].front()->toString().to8Bit();
}

void WriteTrackFrame(TagLib::ID3v2::Tag& tag, std::string_view track)
{
    if (track.empty()) {
        tag.removeFrames("TRCK");
        return;
    }
    const TagLib::ID3v2::FrameList& frames = tag.frameListMap()["TRCK"];
    if (frames.isEmpty()) {
        // The tag owns the frame once it is added and deletes it, so nothing here frees it.
        auto* frame = new TagLib::ID3v2::TextIdentificationFrame("TRCK", String::Latin1);
        frame->setText(Text(track));
        tag.addFrame(frame);
    } else {
        // Sets the first frame alone, the one ReadTrackFrame reads; further TRCK frames stay as
        // they are.
        frames.front()->setText(Text(track));
    }
}

// An ID3v2 tag keeps its version; a new one is 2.3, which more players read than 2.4.
TagLib::ID3v2::Version VersionToSave(bool hadTag, TagLib::ID3v2::Tag* tag)
{
    // TagLib gives a new tag's header major version 4, so the header alone can't tell a new tag
    // from a real 2.4 one: hadTag does. A 2.2 tag is saved as 2.3.
    return hadTag && tag->header()->majorVersion() == 4 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3;
}

class MpegFile final : public FormatFile {
public:
    explicit MpegFile(FileStream& stream) : File(&stream, TagLib::ID3v2::FrameFactory::instance(), false) {}
    bool IsValid() const override { return File.isValid(); }

    TrackFields Read() override
    {
        TrackFields fields = MainField(ReadTrackFrame(File.ID3v2Tag()));
        // ID3v1 stores 0 for no track, which becomes an empty text rather than "0".
        if (File.hasID3v1Tag())
            fields.Id3v1 = File.ID3v1Tag()->track() ? std::to_string(File.ID3v1Tag()->track()) : std::string();
        if (File.hasAPETag()) {
            const auto& items = File.APETag()->itemListMap();
            fields.Ape = items.contains("TRACK") ? items["TRACK"].toString().to8Bit() : std::string();
        }
        return fields;
    }

    // ID3v1's track is left where it would cut the comment short, or where
    // its one byte can't hold the number.
    TrackFields Written(const TrackFields& fields, const TrackFields& before) override
    {
        TrackFields written{fields.Main, before.Id3v1, before.Ape, std::nullopt};
        // The order matters: TakesId3v1 looks into the ID3v1 tag, which is certain to be there
        // only when before.Id3v1 has a value. A tag the file lacks is thus never added.
        if (before.Id3v1 && fields.Id3v1 && TakesId3v1(*fields.Id3v1))
            written.Id3v1 = fields.Id3v1;
        if (before.Ape && fields.Ape)
            written.Ape = fields.Ape;
        return written;
    }

    bool Write(const TrackFields& fields) override
    {
        const TrackFields before = Read();
        const TrackFields written = Written(fields, before);
        // Asked before a tag may be created below, as VersionToSave needs to know what the file
        // held.
        const bool hadTag = File.hasID3v2Tag();
        WriteTrackFrame(*File.ID3v2Tag(true), written.Main);
        int tags = TagLib::MPEG::File::ID3v2;
        // Written changes this field only where the file has it and a value was asked, so a
        // difference means both hold a text and the dereference is good. The same goes for Ape
        // below.
        if (written.Id3v1 != before.Id3v1) {
            File.ID3v1Tag()->setTrack(NumberValue(*written.Id3v1));
            tags |= TagLib::MPEG::File::ID3v1;
        }
        if (written.Ape != before.Ape) {
            if (written.Ape->empty())
                File.APETag()->removeItem("TRACK");
            else
                File.APETag()->addValue("TRACK", Text(*written.Ape), true);
            tags |= TagLib::MPEG::File::APE;
        }
        // StripNone keeps the tags left out of the mask, and DoNotDuplicate stops TagLib from
        // filling ID3v1 and ID3v2 from each other, which would change fields nobody asked about.
        return File.save(tags, TagLib::File::StripNone, VersionToSave(hadTag, File.ID3v2Tag()),
            TagLib::File::DoNotDuplicate);
    }

private:
    bool TakesId3v1(std::string_view number)
    {
        // The track takes the last two of the comment's 30 bytes, a zero and the number, which
        // leaves 28 for text. So "300" is not taken, nor is "5" beside a comment of 29 characters.
        return NumberValue(number) <= 255 && File.ID3v1Tag()->comment().size() <= 28;
    }

    TagLib::MPEG::File File;
};

// The ID3 chunk's TRCK, and the RIFF INFO chunk's IPRT, the field that
// TagLib reads as the track, where the file has that chunk.
class WavFile final : public FormatFile {
public:
    explicit WavFile(FileStream& stream) : File(&stream, false) {}
    bool IsValid() const override { return File.isValid(); }

    TrackFields Read() override
    {
        // hasID3v2Tag tells whether the file itself holds the chunk; null makes ReadTrackFrame
        // return an empty text.
        TrackFields fields = MainField(ReadTrackFrame(File.hasID3v2Tag() ? File.ID3v2Tag() : nullptr));
        if (File.hasInfoTag())
            fields.Info = File.InfoTag()->fieldText(InfoTrack).to8Bit();
        return fields;
    }

    TrackFields Written(const TrackFields& fields, const TrackFields& before) override
    {
        TrackFields written = MainField(fields.Main);
        // Where the file has no INFO chunk this stays without a value, whatever was asked, so none
        // is added.
        written.Info = before.Info && fields.Info ? fields.Info : before.Info;
        return written;
    }

    bool Write(const TrackFields& fields) override
    {
        const TrackFields before = Read();
        const TrackFields written = Written(fields, before);
        const bool hadTag = File.hasID3v2Tag();
        WriteTrackFrame(*File.ID3v2Tag(), written.Main);
        int tags = TagLib::RIFF::WAV::File::ID3v2;
        // They differ only where the chunk exists and a new text was asked, so both have a value
        // here. Otherwise the INFO chunk is left out of the save.
        if (written.Info != before.Info) {
            // An empty text removes the field.
            File.InfoTag()->setFieldText(InfoTrack, Text(*written.Info));
            tags |= TagLib::RIFF::WAV::File::Info;
        }
        return File.save(static_cast<TagLib::RIFF::WAV::File::TagTypes>(tags), TagLib::File::StripNone,
            VersionToSave(hadTag, File.ID3v2Tag()));
    }

private:
    static inline const TagLib::ByteVector InfoTrack = "IPRT";

    TagLib::RIFF::WAV::File File;
};

// TRACKNUMBER and TRACKTOTAL, in FLAC, Ogg Vorbis and Opus.
std::string ReadXiph(TagLib::Ogg::XiphComment* comment)
{
    if (!comment)
        return {};
    const auto& fields = comment->fieldListMap();
    const std::string number = fields.contains("TRACKNUMBER") ? fields["TRACKNUMBER"].front().to8Bit() : "";
    const std::string total = fields.contains("TRACKTOTAL") ? fields["TRACKTOTAL"].front().to8Bit() : "";
    // A total without a number reads as "/12", which IsTrackText rejects, so such a file is
    // refused rather than overwritten. A TRACKNUMBER of "3/12" with no TRACKTOTAL reads the same
    // as the two fields apart.
    return total.empty() ? number : number + "/" + total;
}

void WriteXiph(TagLib::Ogg::XiphComment& comment, std::string_view track)
{
    // "3/12" goes into two fields. "3" alone also removes a TRACKTOTAL already there, so that
    // ReadXiph gives back exactly what was asked.
    const std::string_view number = NumberOf(track), total = TotalOf(track);
    if (number.empty())
        comment.removeFields("TRACKNUMBER");
    else
        comment.addField("TRACKNUMBER", Text(number), true);
    if (total.empty())
        comment.removeFields("TRACKTOTAL");
    else
        comment.addField("TRACKTOTAL", Text(total), true);
}

// Its stream begins past any ID3v2 tag in front (TagLibStart), which the
// class's save would write anew as 2.4.
class FlacFile final : public FormatFile {
public:
    explicit FlacFile(FileStream& stream) : File(&stream, TagLib::ID3v2::FrameFactory::instance(), false) {}
    bool IsValid() const override { return File.isValid(); }
    TrackFields Read() override { return MainField(ReadXiph(File.xiphComment())); }
    TrackFields Written(const TrackFields& fields, const TrackFields&) override { return MainField(fields.Main); }
    bool Write(const TrackFields& fields) override
    {
        // A file may have no comment block: Read then sees an empty text, while here true has one
        // created.
        WriteXiph(*File.xiphComment(true), fields.Main);
        return File.save();
    }

private:
    TagLib::FLAC::File File;
};

// Vorbis and Opus differ only in TagLib's file class; both hand out a XiphComment as their tag.
template <class OggFile> class XiphFile final : public FormatFile {
public:
    explicit XiphFile(FileStream& stream) : File(&stream, false) {}
    bool IsValid() const override { return File.isValid(); }
    TrackFields Read() override { return MainField(ReadXiph(File.tag())); }
    TrackFields Written(const TrackFields& fields, const TrackFields&) override { return MainField(fields.Main); }
    bool Write(const TrackFields& fields) override
    {
        WriteXiph(*File.tag(), fields.Main);
        return File.save();
    }

private:
    OggFile File;
};

class Mp4File final : public FormatFile {
public:
    explicit Mp4File(FileStream& stream) : File(&stream, false) {}
    bool IsValid() const override { return File.isValid() && File.tag(); }
    TrackFields Read() override
    {
        if (!File.tag()->contains("trkn"))
            return MainField({});
        const auto [number, total] = File.tag()->item("trkn").toIntPair();
        // The pair 0 and 0 counts as no track, like a missing atom. 3 and 0 read as "3", 3 and 12
        // as "3/12", and 0 and 12 as "0/12".
        if (number == 0 && total == 0)
            return MainField({});
        // Appended: "/" + text trips a false -Wrestrict in GCC 12's -O2.
        std::string track = std::to_string(number);
        if (total)
            track.append("/").append(std::to_string(total));
        return MainField(track);
    }
    TrackFields Written(const TrackFields& fields, const TrackFields&) override { return MainField(fields.Main); }
    bool Write(const TrackFields& fields) override
    {
        if (fields.Main.empty())
            File.tag()->removeItem("trkn");
        else
            File.tag()->setItem("trkn",
                TagLib::MP4::Item(static_cast<int>(NumberValue(NumberOf(fields.Main))),
                    static_cast<int>(NumberValue(TotalOf(fields.Main)))));
        return File.save();
    }

private:
    TagLib::MP4::File File;
};

// WM/TrackNumber has no room for the total.
class AsfFile final : public FormatFile {
public:
    explicit AsfFile(FileStream& stream) : File(&stream, false) {}
    bool IsValid() const override { return File.isValid() && File.tag(); }
    TrackFields Read() override
    {
        const auto& attributes = File.tag()->attributeListMap();
        if (!attributes.contains("WM/TrackNumber") || attributes["WM/TrackNumber"].isEmpty())
            return MainField({});
        const TagLib::ASF::Attribute& track = attributes["WM/TrackNumber"].front();
        // The attribute may be a text or a number. A stored number 3 reads as "3" and so matches a
        // "3" asked for, which leaves the file and the attribute's type alone.
        return MainField(track.type() == TagLib::ASF::Attribute::UnicodeType ? track.toString().to8Bit()
                                                                             : std::to_string(track.toUInt()));
    }
    TrackFields Written(const TrackFields& fields, const TrackFields&) override
    {
        // Dropping the total here, not just in Write, lets a file holding "3" count as unchanged
        // when "3/12" is asked; otherwise it would be rewritten on each run.
        return MainField(std::string(NumberOf(fields.Main)));
    }
    bool Write(const TrackFields& fields) override
    {
        const std::string_view number = NumberOf(fields.Main);
        if (number.empty())
            File.tag()->removeItem("WM/TrackNumber");
        else
            File.tag()->setAttribute("WM/TrackNumber", TagLib::ASF::Attribute(Text(number)));
        return File.save();
    }

private:
    TagLib::ASF::File File;
};

// TagLib borrows the stream and doesn't own it, so the stream has to outlive the result. Callers
// declare the stream first, and it is destroyed last.
std::unique_ptr<FormatFile> Opened(AudioFormat format, FileStream& stream)
{
    switch (format) {
    case AudioFormat::Mpeg: return std::make_unique<MpegFile>(stream);
    case AudioFormat::Flac: return std::make_unique<FlacFile>(stream);
    case AudioFormat::OggVorbis: return std::make_unique<XiphFile<TagLib::Ogg::Vorbis::File>>(stream);
    case AudioFormat::OggOpus: return std::make_unique<XiphFile<TagLib::Ogg::Opus::File>>(stream);
    case AudioFormat::Mp4: return std::make_unique<Mp4File>(stream);
    case AudioFormat::Asf: return std::make_unique<AsfFile>(stream);
    case AudioFormat::Wav: return std::make_unique<WavFile>(stream);
    }
    return nullptr;
}

TagOutcome Outcome(TagOutcome::Done what, TrackFields before, TagRefusal why = TagRefusal::None, std::string reason = {})
{
    // The last two values, Was and Now, stay empty here; Replaced fills them once a file has been
    // put in another's place.
    return {what, std::move(before), why, std::move(reason), std::nullopt, std::nullopt};
}

TagOutcome Refusal(TagRefusal why, TrackFields before = {})
{
    // For refusals decided here, whose text follows from the reason; SystemRefusal instead passes
    // on the text that came with a failed file call.
    return Outcome(TagOutcome::Done::Refused, std::move(before), why, TagRefusalText(why));
}

TagOutcome SystemRefusal(FileResult result, TrackFields before = {})
{
    return Outcome(TagOutcome::Done::Refused, std::move(before), TagRefusal::Refused, std::move(result.Reason));
}

// Copies the whole file into another, a piece at a time.
FileResult Copied(class OpenFile& from, class OpenFile& to)
{
    std::vector<char> piece(1 << 20);
    // Checking and reading the tags has moved the file's position, so without this the copy would
    // lack its beginning.
    if (FileResult sought = from.Seek(0); !sought)
        return sought;
    for (;;) {
        size_t got = 0;
        if (FileResult read = from.Read(piece.data(), piece.size(), got); !read)
            return read;
        // A read of no bytes is the file's end, and the default result stands for success.
        if (got == 0)
            return {};
        if (FileResult written = to.Write(piece.data(), got); !written)
            return written;
    }
}

class TagLibTrackTags final : public TrackTags {
public:
    // TagLib keeps this pointer for the whole process, so the object has to live as long as TagLib
    // is used; PlatformTrackTags holds it in a static.
    TagLibTrackTags() { TagLib::setDebugListener(&Quiet); }

    TagOutcome Tag(FolderHold& hold, std::string_view name, const TrackFields& fields) override
    {
        return Tagged(hold, name, fields, true);
    }

    TagOutcome Foresee(FolderHold& hold, std::string_view name, const TrackFields& fields) override
    {
        return Tagged(hold, name, fields, false);
    }

    std::vector<std::string> RemoveLeftTemporaries(FolderHold& hold) override
    {
        std::vector<std::string> removed;
        for (std::string& name : hold.Names())
            if (IsTagTemporary(name) && hold.RemoveFile(name))
                removed.push_back(std::move(name));
        return removed;
    }

    TagOutcome TagCopy(class OpenFile& copy, class OpenFile&, std::string_view name, const TrackFields& fields) override
    {
        std::optional<AudioFormat> format;
        // Works on the copy alone: its fields are read first, and it is written in place only if
        // they would change. There is no temporary and no rename here, so after a refusal the copy
        // may be part written.
        TagOutcome outcome = Read(copy, name, fields, format);
        if (outcome.What == TagOutcome::Done::Written)
            if (TagOutcome refused = Written(copy, name, *format, fields, outcome.Before);
                refused.What == TagOutcome::Done::Refused)
                return refused;
        return outcome;
    }

    TagOutcome ForeseeCopy(class OpenFile& original, std::string_view name, const TrackFields& fields) override
    {
        std::optional<AudioFormat> format;
        return Read(original, name, fields, format);
    }

private:
    // The file's fields before, and whether the fields given would change
    // them (Written) or not (Unchanged); or why it can't be tagged. The
    // format where it can.
    static TagOutcome Read(class OpenFile& file, std::string_view name, const TrackFields& fields,
        std::optional<AudioFormat>& format)
    {
        // The name gives the kind the file should be, and CheckedFormat then has to find a format
        // of that kind in the content. From there on format has a value, which callers rely on
        // when the outcome is Written.
        const auto kind = KindOfName(name);
        if (!kind)
            return Refusal(TagRefusal::NoTagFormat);
        if (!(format = CheckedFormat(file, *kind)))
            return Refusal(TagRefusal::NotItsKind);
        // Opened read-only, so the stream drops any write, insert or truncation TagLib might
        // attempt.
        FileStream reading(file, std::string(name), true, TagLibStart(file, *format));
        const std::unique_ptr<FormatFile> read = Opened(*format, reading);
        // A failed read reaches TagLib only as a short block, which it could take for a file
        // without tags; the stream's own record of failure tells the two apart.
        if (!read->IsValid() || !reading.Failure())
            return Refusal(TagRefusal::Unreadable);
        const TrackFields before = read->Read();
        // A text such as "A1" is refused, so that a value this code can't express is not
        // overwritten. Id3v1 needs no test, as Read makes it from a number.
        if (!IsTrackText(before.Main) || !IsTrackText(before.Ape.value_or("")) || !IsTrackText(before.Info.value_or("")))
            return Refusal(TagRefusal::NotANumber, before);
        // Compares what the format would really hold, not what was asked: "300" for an ID3v1 track
        // is left out by Written, and doesn't count as a change by itself.
        return Outcome(read->Written(fields, before) == before ? TagOutcome::Done::Unchanged : TagOutcome::Done::Written,
            before);
    }

    // Writes the fields into the file in place; a failure of the system's
    // may leave it part written.
    static TagOutcome Written(class OpenFile& file, std::string_view name, AudioFormat format,
        const TrackFields& fields, const TrackFields& before)
    {
        FileStream writing(file, std::string(name), false, TagLibStart(file, format));
        const std::unique_ptr<FormatFile> tagged = Opened(format, writing);
        const bool saved = tagged->IsValid() && tagged->Write(fields);
        // Comes before saved is looked at: TagLib's stream writes return nothing, so a save may
        // report success although a write failed, and the system's reason says more than
        // Unreadable.
        if (!writing.Failure())
            return SystemRefusal(writing.Failure(), before);
        return saved ? Outcome(TagOutcome::Done::Written, before) : Refusal(TagRefusal::Unreadable, before);
    }

    TagOutcome Tagged(FolderHold& hold, std::string_view name, const TrackFields& fields, bool write)
    {
        // Tested before opening, so files of other kinds are never opened.
        if (!KindOfName(name))
            return Refusal(TagRefusal::NoTagFormat);
        OpenedFile original = hold.OpenToRead(name);
        if (!original.File)
            return SystemRefusal(std::move(original.Result));
        // Taken from the open file rather than by name, so they describe the very file that is
        // read and copied below.
        const auto facts = original.File->Facts();
        const auto identity = original.File->Identity();
        if (!facts || !identity || !original.File->IsPlainFile())
            return Refusal(TagRefusal::Unreadable);
        // The tagged copy replaces one name only, so a file's other hard links would go on showing
        // the old content.
        if (facts->Links > 1)
            return Refusal(TagRefusal::SeveralNames);
        if (facts->ReadOnly)
            return Refusal(TagRefusal::ReadOnly);
        std::optional<AudioFormat> format;
        const TagOutcome read = Read(*original.File, name, fields, format);
        // Foresee ends here, after the same checks as Tag but before anything is created. An
        // unchanged file ends here too and keeps its identity.
        if (read.What != TagOutcome::Done::Written || !write)
            return read;

        const std::string temporary = TemporaryName(*identity);
        // Made in the file's own folder, so that a rename is enough to put it in place. A file
        // already there by that name makes this fail.
        OpenedFile copy = hold.CreateNewFile(temporary, NewFile::Hidden);
        if (!copy.File)
            return SystemRefusal(std::move(copy.Result), read.Before);
        // Both files are handed over, so they are closed by the time the temporary may have to be
        // removed below.
        TagOutcome outcome = Replaced(hold, name, std::move(original.File), std::move(copy.File), temporary, *format,
            fields, *facts, *identity, read.Before);
        // After a success the temporary has been renamed and its name is gone; after anything else
        // the original still stands under its name.
        if (outcome.What != TagOutcome::Done::Written)
            hold.RemoveFile(temporary);
        return outcome;
    }

    // Copies the file into the temporary, tags the copy and puts it in the
    // file's place, where the name still holds the file that was copied.
    TagOutcome Replaced(FolderHold& hold, std::string_view name, std::unique_ptr<class OpenFile> original,
        std::unique_ptr<class OpenFile> copy, const std::string& temporary, AudioFormat format,
        const TrackFields& fields, const FileFacts& facts, const FileIdentity& identity, const TrackFields& before)
    {
        if (FileResult copied = Copied(*original, *copy); !copied)
            return SystemRefusal(std::move(copied), before);
        // The format found in the original is passed on, because the temporary's name ends in
        // ".tmp" and tells no kind.
        if (TagOutcome tagged = Written(*copy, temporary, format, fields, before);
            tagged.What != TagOutcome::Done::Written)
            return tagged;
        // The temporary was created as a new file, so without this the tagged file would end up
        // with a new file's rights instead of the original's.
        if (FileResult taken = copy->TakeRights(facts); !taken)
            return SystemRefusal(std::move(taken), before);
        // The data has to reach the disk before the rename does, or a crash between the two could
        // leave the name on an incomplete file.
        if (FileResult flushed = copy->Flush(); !flushed)
            return SystemRefusal(std::move(flushed), before);
        // Windows renames no file that is open, nor one over a file open.
        copy.reset();
        original.reset();
        // Another program may have put a different file under the name during the copying, and the
        // rename would destroy it. A name that is gone gives no identity, which also differs.
        if (hold.IdentityOf(name) != identity)
            return Refusal(TagRefusal::Changed, before);
        if (FileResult replaced = hold.ReplacingRename(temporary, name); !replaced)
            return SystemRefusal(std::move(replaced), before);
        TagOutcome written = Outcome(TagOutcome::Done::Written, before);
        // The tagged file is a new one to the file system; the two identities let callers that
        // know files by identity follow it from old to new.
        written.Was = identity;
        written.Now = hold.IdentityOf(name);
        return written;
    }

    Silence Quiet;
};

} // namespace

bool IsTagTemporary(std::string_view name)
{
    // The size test asks for at least one character between start and end, 19 in all. What stands
    // between them is not looked at.
    return name.size() > TemporaryStart.size() + TemporaryEnd.size() && name.starts_with(TemporaryStart)
        && name.ends_with(TemporaryEnd);
}

// Lists by name what a real run would try to remove, and removes nothing. A file whose removal
// would fail is listed too.
std::vector<std::string> DryRunTrackTags::RemoveLeftTemporaries(FolderHold& hold)
{
    std::vector<std::string> left;
    for (std::string& name : hold.Names())
        if (IsTagTemporary(name))
            left.push_back(std::move(name));
    return left;
}

TrackTags& PlatformTrackTags()
{
    // Made at the first call and shared by all callers, which also installs the silent debug
    // listener just once.
    static TagLibTrackTags tags;
    return tags;
}
