#pragma once

#include "fileservices/CodePage.h"

#include <string_view>
#include <vector>

// The lines of a text, views into it. CR LF, a lone LF and a lone CR each
// end a line; a break at the very end adds no empty line; a zero byte ends
// the text.
std::vector<std::string_view> SplitLines(std::string_view text);

// The same lines one at a time, so that a long playlist needs no list of
// them all beside its text.
class LineReader {
public:
    explicit LineReader(std::string_view text);

    // Takes the next line; false at the end of the text.
    bool Next(std::string_view& line);

private:
    std::string_view Rest;
};

// A line that names a file: not empty, and not starting with "#".
bool IsEntry(std::string_view line);

// What follows an entry's last "\" or ":", the whole entry when it has
// neither. The second byte of a double-byte character is never a separator.
std::string_view EntryFileName(std::string_view entry, const CodePage& codePage);
