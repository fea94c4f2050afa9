// Any line, under every code page the program knows (the first byte picks
// it): classified by its first byte alone, with a file name that is the part
// of the entry after its last separator, never a double-byte character's
// second byte.

#include "core/Playlist.h"

#include "fuzz/Check.h"

#include <cstddef>
#include <cstdint>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const CodePage codePages[] = {
        CodePage::SingleByte(), CodePage::ShiftJis(), CodePage::Gbk(), CodePage::Uhc(), CodePage::Big5()};
    const CodePage& codePage = codePages[data[0] % std::size(codePages)];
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
    return 0;
}
