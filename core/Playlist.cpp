#include "core/Playlist.h"

std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    LineReader reader(text);
    for (std::string_view line; reader.Next(line);)
        lines.push_back(line);
    return lines;
}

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

std::string_view EntryFileName(std::string_view entry, const CodePage& codePage)
{
    // Only a scan from the start tells a trail byte from a lone "\".
    size_t nameStart = 0;
    for (size_t i = 0; i < entry.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(entry[i]);
        if (codePage.IsLeadByte(byte))
            ++i;
        else if (byte == '\\' || byte == ':')
            nameStart = i + 1;
    }
    return entry.substr(nameStart);
}
