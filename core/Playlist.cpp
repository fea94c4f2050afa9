#include "core/Playlist.h"

#include "fileservices/UnicodeText.h"

#include <algorithm>
#include <cctype>

LineReader::LineReader(std::string_view text) : Rest(text.substr(0, text.find('\0'))) {}

bool LineReader::Next(std::string_view& line)
{
    if (Rest.empty())
        return false;
    const char* const start = Rest.data();
    const char* const end = start + Rest.size();
    const char* p = start;
    while (p != end && *p != '\r' && *p != '\n')
        ++p;
    line = std::string_view(start, static_cast<size_t>(p - start));
    if (p != end && *p++ == '\r' && p != end && *p == '\n')
        ++p;
    Rest = std::string_view(p, static_cast<size_t>(end - p));
    return true;
}

bool IsEntry(std::string_view line)
{
    return !line.empty() && line.front() != '#';
}

std::string_view EntryFileName(std::string_view entry, const CodePage& codePage) { return LastName(entry, codePage); }

Entries::Iterator& Entries::Iterator::operator++()
{
    for (std::string_view line; Lines.Next(line);)
        if (IsEntry(line)) {
            Current = {line, EntryFileName(line, *Code)};
            return *this;
        }
    Ended = true;
    return *this;
}

PlaylistText DecodedPlaylist(std::string bytes, std::string_view path)
{
    const std::string_view utf8Mark = "\xEF\xBB\xBF";
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return {Utf16ToUtf8(std::string_view(bytes).substr(2), bytes[0] == '\xFE'), PlaylistEncoding::Utf16};
    if (bytes.starts_with(utf8Mark)) {
        bytes.erase(0, utf8Mark.size());
        return {std::move(bytes), PlaylistEncoding::Utf8};
    }
    constexpr std::string_view Utf8Extension = ".m3u8";
    const bool utf8Name = path.size() >= Utf8Extension.size()
        && std::equal(Utf8Extension.begin(), Utf8Extension.end(), path.end() - Utf8Extension.size(),
            [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    return {std::move(bytes), utf8Name ? PlaylistEncoding::Utf8 : PlaylistEncoding::CodePage};
}
