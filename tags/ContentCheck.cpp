/*
 * Decides an audio file's format from its name and then from its bytes. A name's ending gives a
 * kind, and the content must bear that kind out before a format comes back; an Ogg kind is
 * narrowed to Vorbis or Opus by its first packet. The checks look past an ID3v2 tag in front,
 * whose length is worked out from its header. MPEG audio has no fixed signature here, so two
 * matching frame headers in a row stand for one. Failed or short reads end as no format, not as an
 * error of their own.
 */
#include "tags/ContentCheck.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace {

// Up to the buffer's size from the offset, the bytes read.
size_t ReadAt(OpenFile& file, unsigned long long offset, unsigned char* buffer, size_t size)
{
    size_t got = 0;
    if (!file.Seek(offset))
        return 0;
    // One read may return fewer bytes than asked for, so it is repeated until the buffer is full.
    // A failure or the end of the file keeps what came before it, and callers compare the count
    // with what they need.
    while (got < size) {
        size_t read = 0;
        if (!file.Read(reinterpret_cast<char*>(buffer) + got, size - got, read) || read == 0)
            break;
        got += read;
    }
    return got;
}

// Where the content begins, after an ID3v2 tag (its header, its size in
// seven bits a byte, and a footer where its flags say so).
unsigned long long ContentStart(OpenFile& file)
{
    std::array<unsigned char, 10> header{};
    if (ReadAt(file, 0, header.data(), header.size()) != header.size() || header[0] != 'I' || header[1] != 'D'
        || header[2] != '3')
        return 0;
    unsigned long long size = 0;
    // The top bit of each size byte is dropped: 00 00 02 01 gives 2 * 128 + 1 = 257, so the
    // content starts at 267, or at 277 with a footer.
    for (int i = 6; i < 10; ++i)
        size = size << 7 | (header[i] & 0x7F);
    return 10 + size + (header[5] & 0x10 ? 10 : 0);
}

// Version and Layer keep the header's raw codes, so Layer 1 means III. Rate is the sample rate in
// Hz, Length the whole frame in bytes, header included.
struct MpegFrame {
    int Version = 0, Layer = 0, Rate = 0;
    unsigned long long Length = 0;
};

// A valid MPEG audio frame header, with the length of its frame.
std::optional<MpegFrame> ReadMpegFrame(const unsigned char* bytes)
{
    if (bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int version = bytes[1] >> 3 & 3; // 0: 2.5, 2: 2, 3: 1
    const int layer = bytes[1] >> 1 & 3;   // 1: III, 2: II, 3: I
    const int bitrateIndex = bytes[2] >> 4;
    const int rateIndex = bytes[2] >> 2 & 3;
    // Besides refusing reserved values, this keeps the lookups below in range: layer 0, bitrate
    // index 15 and rate index 3 would each read past a table. Bitrate index 0 names no bitrate, so
    // no length could be worked out.
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    static const int bitrates[2][3][15] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                               {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                               {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
            {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
            {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
    static const int rates[3] = {44100, 48000, 32000};
    const bool first = version == 3;
    const int layerIndex = 3 - layer; // 0: I, 1: II, 2: III
    const long long bitrate = bitrates[first ? 0 : 1][layerIndex][bitrateIndex] * 1000LL;
    // The table holds version 1 rates; version 2 halves them and 2.5 quarters them, as 44100,
    // 22050, 11025.
    const int rate = rates[rateIndex] >> (first ? 0 : version == 2 ? 1 : 2);
    const int padding = bytes[2] >> 1 & 1;
    const unsigned long long length = layerIndex == 0 ? (12 * bitrate / rate + padding) * 4
        : layerIndex == 2 && !first                   ? 72 * bitrate / rate + padding
                                                      : 144 * bitrate / rate + padding;
    return MpegFrame{version, layer, rate, length};
}

// Two frames one after the other, of one version, layer and rate.
bool HoldsMpegFrames(OpenFile& file, unsigned long long start)
{
    std::array<unsigned char, 4> bytes{};
    if (ReadAt(file, start, bytes.data(), bytes.size()) != bytes.size())
        return false;
    const auto frame = ReadMpegFrame(bytes.data());
    if (!frame || ReadAt(file, start + frame->Length, bytes.data(), bytes.size()) != bytes.size())
        return false;
    const auto next = ReadMpegFrame(bytes.data());
    // The bitrate may differ between the two, as it does in files of variable bitrate.
    return next && next->Version == frame->Version && next->Layer == frame->Layer && next->Rate == frame->Rate;
}

bool Holds(const unsigned char* bytes, size_t size, size_t at, std::string_view text)
{
    // The bound is checked first, so a short read fails here instead of matching bytes that were
    // never read.
    return at + text.size() <= size && std::equal(text.begin(), text.end(), bytes + at);
}

std::string Lowered(std::string_view text)
{
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
        [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lowered;
}

} // namespace

std::optional<NamedKind> KindOfName(std::string_view name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    // Only what follows the last dot counts: "a.b.MP3" gives "mp3", and a name ending in a dot
    // gives an empty ending that matches nothing.
    const std::string ending = Lowered(name.substr(dot + 1));
    static const std::pair<std::string_view, NamedKind> kinds[]
        = {{"mp3", NamedKind::Mpeg}, {"flac", NamedKind::Flac}, {"ogg", NamedKind::Ogg}, {"oga", NamedKind::Ogg},
            {"opus", NamedKind::Ogg}, {"m4a", NamedKind::Mp4}, {"m4b", NamedKind::Mp4}, {"mp4", NamedKind::Mp4},
            {"wma", NamedKind::Asf}, {"asf", NamedKind::Asf}, {"wav", NamedKind::Wav}};
    for (const auto& [known, kind] : kinds)
        if (ending == known)
            return kind;
    return std::nullopt;
}

std::optional<AudioFormat> CheckedFormat(OpenFile& file, NamedKind kind)
{
    const unsigned long long start = ContentStart(file);
    if (kind == NamedKind::Mpeg)
        return HoldsMpegFrames(file, start) ? std::optional(AudioFormat::Mpeg) : std::nullopt;
    // An Ogg page's header is 27 bytes and its segment table, then the first packet.
    std::array<unsigned char, 27 + 255 + 8> bytes{};
    const size_t got = ReadAt(file, start, bytes.data(), bytes.size());
    static const unsigned char asfHeader[]
        = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
    switch (kind) {
    case NamedKind::Flac: return Holds(bytes.data(), got, 0, "fLaC") ? std::optional(AudioFormat::Flac) : std::nullopt;
    case NamedKind::Ogg: {
        if (!Holds(bytes.data(), got, 0, "OggS") || got < 27)
            return std::nullopt;
        // Byte 26 counts the entries of the segment table, one byte each, so a single entry puts
        // the packet at 28. At most it starts at 282, where the buffer still has the 8 bytes
        // "OpusHead" needs.
        const size_t packet = 27 + bytes[26];
        if (Holds(bytes.data(), got, packet, "\x01vorbis"))
            return AudioFormat::OggVorbis;
        return Holds(bytes.data(), got, packet, "OpusHead") ? std::optional(AudioFormat::OggOpus) : std::nullopt;
    }
    case NamedKind::Mp4: return Holds(bytes.data(), got, 4, "ftyp") ? std::optional(AudioFormat::Mp4) : std::nullopt;
    case NamedKind::Asf:
        return got >= sizeof asfHeader && std::equal(std::begin(asfHeader), std::end(asfHeader), bytes.data())
            ? std::optional(AudioFormat::Asf)
            : std::nullopt;
    case NamedKind::Wav:
        return Holds(bytes.data(), got, 0, "RIFF") && Holds(bytes.data(), got, 8, "WAVE")
            ? std::optional(AudioFormat::Wav)
            : std::nullopt;
    case NamedKind::Mpeg: break;
    }
    return std::nullopt;
}

unsigned long long TagLibStart(OpenFile& file, AudioFormat format)
{
    return format == AudioFormat::Flac ? ContentStart(file) : 0;
}
