// Any line, under every code page the program knows (the first byte picks
// it, and how the list's text is encoded): classified by its first byte
// alone, with a file name that is the part of the entry after its last
// separator, never a double-byte character's second byte. Its other
// spellings are bare names in the code page, none twice, none as written;
// every byte escaped decodes to itself, and a line with no "%" stays.

#include "core/Playlist.h"
#include "core/Spellings.h"
#include "fileservices/PathNames.h"

#include "fuzz/Check.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

std::string Escaped(std::string_view text)
{
    std::string escaped;
    for (const char byte : text) {
        char escape[4];
        std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(byte));
        escaped += escape;
    }
    return escaped;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const CodePage codePages[] = {
        CodePage::SingleByte(), CodePage::ShiftJis(), CodePage::Gbk(), CodePage::Uhc(), CodePage::Big5()};
    const CodePage& codePage = codePages[data[0] % std::size(codePages)];
    const auto encoding = std::array{PlaylistEncoding::CodePage, PlaylistEncoding::Utf8,
        PlaylistEncoding::Utf16}[data[0] / std::size(codePages) % 3];
    const std::string_view line(reinterpret_cast<const char*>(data) + 1, size - 1);

    Check(IsEntry(line) == (!line.empty() && line[0] != '#'), "an entry is a line not empty and not starting with #");
    const std::string_view name = EntryFileName(line, codePage);
    Check(name.data() + name.size() == line.data() + line.size() && name.data() >= line.data(),
        "the file name is a suffix of the entry");
    const size_t start = static_cast<size_t>(name.data() - line.data());
    Check(start == 0 || IsSeparator(line[start - 1]), "the file name follows a separator");

    // Character by character from the start, as only a forward scan can
    // tell a trail byte from a separator.
    bool startIsCharacter = false;
    size_t i = 0;
    for (; i < line.size(); ++i) {
        startIsCharacter |= i == start;
        Check(i < start || !IsSeparator(line[i]), "no separator character stands in the file name");
        if (codePage.IsLeadByte(static_cast<unsigned char>(line[i])))
            ++i;
    }
    Check(startIsCharacter || (i == start), "the file name starts at a character");

    const std::string_view singleByte = EntryFileName(line, CodePage::SingleByte());
    Check(singleByte == line.substr(line.find_last_of("\\/:") + 1), "in single bytes, the name follows the last separator");
    Check(singleByte.size() <= name.size(), "a trail byte is never a separator, so the name only grows");

    if (IsEntry(line)) {
        Spellings names(encoding, codePage);
        const Entry entry{line, EntryFileName(line, names.TextCodePage())};
        const auto written = names.AsWritten(entry);
        const std::vector<std::string> others = names.Others(entry);
        for (auto other = others.begin(); other != others.end(); ++other) {
            Check(IsBareName(*other, codePage) && other->find('\0') == std::string::npos,
                "every other spelling is a bare name in the code page");
            Check(*other != written && std::find(other + 1, others.end(), *other) == others.end(),
                "no spelling comes twice, nor as written");
        }
    }
    Check(PercentDecoded(Escaped(line)) == line, "every byte escaped decodes to itself");
    Check(line.find('%') != std::string_view::npos || PercentDecoded(line) == line, "a line with no % stays");
    return 0;
}
