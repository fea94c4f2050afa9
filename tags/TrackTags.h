#pragma once

#include "fileservices/FolderHold.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A file's track fields, each as text: "3" or "3/12", empty where there is
// none. The format's own field is always there to set; ID3v1's, APE's and
// RIFF INFO's only where the file has such a tag, and nothing stands for
// "leave it".
struct TrackFields {
    std::string Main;
    std::optional<std::string> Id3v1; // a number alone
    std::optional<std::string> Ape;
    std::optional<std::string> Info; // a WAV's, a number alone

    bool operator==(const TrackFields&) const = default;
};

// The fields that give a file its track, "3/12", in every tag it has: those
// that TagLib keeps as a number take the number alone.
inline TrackFields FieldsOfTrack(const std::string& track)
{
    const std::string number = track.substr(0, track.find('/'));
    return {track, number, track, number};
}

// Why a file was left untagged, each with its one text.
enum class TagRefusal {
    None,
    NoTagFormat,  // a kind of file whose tags are not written
    NotItsKind,   // its content is not what its name's ending says
    SeveralNames, // more hard links than one, which a replacement would part
    ReadOnly,
    Unreadable, // its tags could not be read
    NotANumber, // its track field holds other text, which could not be given back
    Changed,    // its name holds another file than the one read
    NoWritesInPlace, // a copy onto a file system that keeps no write inside a file
    Refused,    // by the system, for the reason it gave
};

inline std::string TagRefusalText(TagRefusal refusal)
{
    switch (refusal) {
    case TagRefusal::None: break;
    case TagRefusal::NoTagFormat: return "its kind of file gets no tags";
    case TagRefusal::NotItsKind: return "its content is not what its name says";
    case TagRefusal::SeveralNames: return "it has more than one name, which a new copy would part";
    case TagRefusal::ReadOnly: return "it is read-only";
    case TagRefusal::Unreadable: return "its tags could not be read or written";
    case TagRefusal::NotANumber: return "its track field holds other text than numbers";
    case TagRefusal::Changed: return "its name holds another file now";
    case TagRefusal::NoWritesInPlace:
        return "fusefat keeps no write inside a file; mount the stick with vfat, or tag the files before the copy";
    case TagRefusal::Refused: break;
    }
    return {};
}

// What a file's tagging did, or would do.
struct TagOutcome {
    enum class Done { Written, Unchanged, Refused };
    Done What = Done::Refused;
    TrackFields Before;
    TagRefusal Why = TagRefusal::None;
    std::string Reason; // Why's text, or the system's words for Refused
    // The file that had the name before, and the one written in its place.
    std::optional<FileIdentity> Was, Now;
};

// Sets the track fields of files in a held folder. A file is never saved
// in place: its copy is tagged in a temporary beside it, which takes its
// name once the name is checked to hold still the file that was read.
class TrackTags {
public:
    virtual ~TrackTags() = default;

    // Gives the file the fields, or tells why not; a file whose fields
    // already say so is not written.
    virtual TagOutcome Tag(FolderHold& hold, std::string_view name, const TrackFields& fields) = 0;

    // What Tag would do, changing nothing.
    virtual TagOutcome Foresee(FolderHold& hold, std::string_view name, const TrackFields& fields) = 0;

    // Gives a copy just written, still open and seen by nothing else, the
    // fields in place, under the name it has; a dry run's copy holds
    // nothing, and its original is read instead.
    virtual TagOutcome TagCopy(OpenFile& copy, OpenFile& original, std::string_view name, const TrackFields& fields) = 0;

    // What TagCopy would do, from the original, changing nothing.
    virtual TagOutcome ForeseeCopy(OpenFile& original, std::string_view name, const TrackFields& fields) = 0;

    // Removes the temporaries a tagging cut short left in the folder: the
    // names removed.
    virtual std::vector<std::string> RemoveLeftTemporaries(FolderHold& hold) = 0;
};

// The name is one of the temporaries Tag makes.
bool IsTagTemporary(std::string_view name);

// The tags through TagLib, each format through its own class.
TrackTags& PlatformTrackTags();
