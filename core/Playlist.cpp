#include "Playlist.h"

std::vector<std::string_view> SplitLines(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    std::vector<std::string_view> lines;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end) {
        const char* lineEnd = p;
        while (lineEnd != end && *lineEnd != '\r' && *lineEnd != '\n')
            ++lineEnd;
        lines.emplace_back(p, static_cast<size_t>(lineEnd - p));
        p = lineEnd;
        if (p != end && *p++ == '\r' && p != end && *p == '\n')
            ++p;
    }
    return lines;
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
