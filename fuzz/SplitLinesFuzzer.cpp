// Any bytes split into lines that hold no break or zero byte, cover the
// text up to its first zero byte in order, and are parted by exactly one
// break each: CR LF, a lone CR or a lone LF.

#include "fuzz/Check.h"
#include "tests/support/SplitLines.h"

#include <cstddef>
#include <cstdint>

namespace {

// The length of the break that starts the view, 0 when none does.
size_t BreakLength(std::string_view rest)
{
    if (rest.starts_with("\r\n"))
        return 2;
    return rest.starts_with('\r') || rest.starts_with('\n') ? 1 : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const std::string_view text = file.substr(0, file.find('\0'));
    const auto lines = SplitLines(file);

    Check(!lines.empty() || text.empty(), "only an empty text has no lines");
    size_t at = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        Check(line.data() == text.data() + at, "a line starts right after the break before it");
        Check(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos,
            "a line holds no CR, LF or zero byte");
        at += line.size();
        const size_t breakLength = BreakLength(text.substr(at));
        Check(breakLength > 0 || at == text.size(), "a line ends at a break or at the end");
        at += breakLength;
    }
    Check(at == text.size(), "the lines and their breaks make up the text");
    return 0;
}
