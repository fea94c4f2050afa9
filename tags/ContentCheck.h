#pragma once

#include "fileservices/OpenFile.h"

#include <optional>
#include <string_view>

// The formats whose tags are written, each by its own TagLib class.
enum class AudioFormat { Mpeg, Flac, OggVorbis, OggOpus, Mp4, Asf, Wav };

// The kind a file's name says it is of, by its ending; nothing for a kind
// whose tags are not written.
enum class NamedKind { Mpeg, Flac, Ogg, Mp4, Asf, Wav };
std::optional<NamedKind> KindOfName(std::string_view name);

// The format of the file's content where it is the kind its name says,
// checked after any ID3v2 tag in front, as TagLib takes any bytes for an
// MP3 and writes ID3 into an MP3 whatever its name; nothing otherwise.
std::optional<AudioFormat> CheckedFormat(OpenFile& file, NamedKind kind);

// Where the part of the file given to its format's TagLib class begins:
// past an ID3v2 tag in front of a FLAC (some rippers write one), which the
// class would render anew as 2.4, so that the tag stays byte for byte; at
// the start otherwise, an MP3's ID3v2 tag being its own.
unsigned long long TagLibStart(OpenFile& file, AudioFormat format);
