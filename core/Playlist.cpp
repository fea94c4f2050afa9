#include "core/Playlist.h"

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
