/*
 * Turns a playlist entry into the file names it may stand for, in the system's code page.
 * AsWritten converts the entry's file name; Others goes back to its whole line, trims it, decodes
 * its escapes and normalizes the result. Both go through InCodePage, which picks the conversion by
 * the list's encoding. A converted name is a view into the buffer passed in, and lasts until that
 * buffer's next use: AsWritten passes a member, Others its own locals.
 */
#include "core/Spellings.h"

#include "fileservices/AnsiText.h"
#include "fileservices/PathNames.h"
#include "fileservices/UnicodeText.h"

#include <algorithm>

namespace {

constexpr std::string_view BlanksAndTabs = " \t";

std::string_view Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(BlanksAndTabs);
    if (first == std::string_view::npos)
        return {};
    // For " a b\t" the first is 1 and the last 3, so 3 characters are kept, the inner blank among
    // them.
    return text.substr(first, text.find_last_not_of(BlanksAndTabs) - first + 1);
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

size_t LongestSpeltInto(size_t longestName)
{
    constexpr size_t Shortening = 3 * 3 * 3;
    // Each of the three steps counts for a factor of 3, so a limit of 255 allows 6885. The
    // division comes first because the product could wrap; SIZE_MAX, the constructor's default,
    // stays SIZE_MAX and sets no limit.
    return longestName > SIZE_MAX / Shortening ? SIZE_MAX : Shortening * longestName;
}

std::string PercentDecoded(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a "%2" at its end stays. In "%2F" high is 2 and
        // low 15, which gives 47, a "/".
        const int high = i + 2 < text.size() && text[i] == '%' ? HexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
        if (low >= 0) {
            decoded.push_back(static_cast<char>(high * 16 + low));
            // A decoded byte isn't read again: "%2520" gives "%20", not a blank.
            i += 2;
        } else {
            decoded.push_back(text[i]);
        }
    }
    return decoded;
}

Spellings::Spellings(PlaylistEncoding encoding, const CodePage& codePage, size_t longestName)
    : Encoding(encoding),
      Code(codePage),
      EightBitCode(EightBitTextIsSystemText() ? codePage : EightBitCodePage()),
      SystemIsUtf8(SystemTextIsUtf8()),
      EightBitIsUtf8(EightBitTextIsUtf8()),
      EightBitIsSystem(EightBitTextIsSystemText()),
      LongestName(longestName)
{
}

const CodePage& Spellings::TextCodePage() const
{
    // UTF-8 never holds a separator's byte inside a character, where a
    // double-byte code page's stepping could take one for a trail byte.
    static const CodePage utf8 = CodePage::SingleByte();
    return Encoding == PlaylistEncoding::CodePage ? EightBitCode : utf8;
}

std::optional<std::string_view> Spellings::InCodePage(std::string_view text, std::string& converted) const
{
    return Encoding == PlaylistEncoding::CodePage ? EightBitInCodePage(text, converted) : Utf8InCodePage(text, converted);
}

std::optional<std::string_view> Spellings::EightBitInCodePage(std::string_view text, std::string& converted) const
{
    if (EightBitIsSystem)
        return text;
    auto inCodePage = EightBitToSystem(text);
    if (!inCodePage)
        return std::nullopt;
    converted = std::move(*inCodePage);
    return std::string_view(converted);
}

std::optional<std::string_view> Spellings::Utf8InCodePage(std::string_view text, std::string& converted) const
{
    if (SystemIsUtf8)
        return text;
    auto inCodePage = Utf8ToAnsiPath(text);
    if (!inCodePage)
        return std::nullopt;
    converted = std::move(*inCodePage);
    return std::string_view(converted);
}

std::optional<std::string_view> Spellings::AsWritten(const Entry& entry)
{
    return InCodePage(entry.FileName, Converted);
}

std::vector<std::string> Spellings::Others(const Entry& entry) const
{
    // An entry of ASCII alone, with no escape and nothing around it, is
    // spelt one way only: most entries a run misses are such.
    if (IsAscii(entry.Line) && entry.Line.find('%') == std::string_view::npos
        && Trimmed(entry.Line).size() == entry.Line.size())
        return {};
    if (entry.FileName.size() > LongestSpeltInto(LongestName))
        return {};
    // Kept apart from `converted`, which later conversions overwrite while `written` is still
    // compared with.
    std::string writtenConverted;
    const std::optional<std::string_view> written = InCodePage(entry.FileName, writtenConverted);
    std::vector<std::string> names;
    std::string converted;
    // Copies the name at once, before the next conversion reuses the buffer it may view. Where
    // `written` is nothing, any name differs from it.
    const auto add = [&](std::optional<std::string_view> name) {
        if (name && name != written && std::find(names.begin(), names.end(), *name) == names.end()
            && name->find('\0') == std::string_view::npos && IsBareName(*name, Code))
            names.emplace_back(*name);
    };
    if (Encoding == PlaylistEncoding::Utf8 && !EightBitIsUtf8)
        add(EightBitInCodePage(entry.FileName, converted));
    const std::string_view trimmed = LastName(Trimmed(entry.Line), TextCodePage());
    add(InCodePage(trimmed, converted));
    const std::string decoded = PercentDecoded(trimmed);
    // Without an escape this equals the name just tried, and is dropped as a duplicate.
    add(InCodePage(decoded, converted));
    // ASCII is UTF-8 and its own normal forms.
    if (IsAscii(decoded))
        return names;
    const bool utf8 = IsUtf8(decoded);
    if (!utf8 && !EightBitIsUtf8)
        return names;
    // Text that isn't UTF-8 comes this far only where the 8-bit code page is UTF-8: its byte E9 is
    // read as "é", then tried as C3 A9 and as "e" with CC 81.
    const std::string from1252 = utf8 ? std::string() : Windows1252ToUtf8(decoded);
    for (const NormalForm form : {NormalForm::Composed, NormalForm::Decomposed})
        if (const auto normal = Normalized(utf8 ? decoded : from1252, form))
            add(Utf8InCodePage(*normal, converted));
    return names;
}
