#include "core/Spellings.h"

#include "fileservices/AnsiText.h"
#include "fileservices/UnicodeText.h"

#include <algorithm>

namespace {

constexpr std::string_view BlanksAndTabs = " \t";

std::string_view Trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(BlanksAndTabs);
    if (first == std::string_view::npos)
        return {};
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

std::string PercentDecoded(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const int high = i + 2 < text.size() && text[i] == '%' ? HexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
        if (low >= 0) {
            decoded.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            decoded.push_back(text[i]);
        }
    }
    return decoded;
}

Spellings::Spellings(PlaylistEncoding encoding, const CodePage& codePage)
    : Encoding(encoding), Code(codePage), SystemIsUtf8(SystemTextIsUtf8())
{
}

const CodePage& Spellings::TextCodePage() const
{
    // UTF-8 never holds a separator's byte inside a character, where a
    // double-byte code page's stepping could take one for a trail byte.
    static const CodePage utf8 = CodePage::SingleByte();
    return Encoding == PlaylistEncoding::CodePage ? Code : utf8;
}

std::optional<std::string> Spellings::InCodePage(std::string_view text) const
{
    if (Encoding == PlaylistEncoding::CodePage || SystemIsUtf8)
        return std::string(text);
    return Utf8ToAnsiPath(text);
}

std::optional<std::string_view> Spellings::AsWritten(const Entry& entry)
{
    if (Encoding == PlaylistEncoding::CodePage || SystemIsUtf8)
        return entry.FileName;
    auto converted = Utf8ToAnsiPath(entry.FileName);
    if (!converted)
        return std::nullopt;
    Converted = std::move(*converted);
    return std::string_view(Converted);
}

std::vector<std::string> Spellings::Others(const Entry& entry) const
{
    // An entry of ASCII alone, with no escape and nothing around it, is
    // spelt one way only: most entries a run misses are such.
    const bool plain = std::all_of(entry.Line.begin(), entry.Line.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '%'; });
    if (plain && Trimmed(entry.Line).size() == entry.Line.size())
        return {};
    const std::optional<std::string> written = InCodePage(entry.FileName);
    std::vector<std::string> names;
    const auto add = [&](std::optional<std::string> name) {
        if (name && name != written && std::find(names.begin(), names.end(), *name) == names.end()
            && name->find('\0') == std::string::npos && IsBareName(*name, Code))
            names.push_back(std::move(*name));
    };
    if (Encoding == PlaylistEncoding::Utf8 && !SystemIsUtf8)
        add(std::string(entry.FileName));
    const std::string_view trimmed = LastName(Trimmed(entry.Line), TextCodePage());
    add(InCodePage(trimmed));
    const std::string decoded = PercentDecoded(trimmed);
    add(InCodePage(decoded));
    const std::optional<std::string> utf8 = IsUtf8(decoded) ? std::optional(decoded)
        : SystemIsUtf8                                      ? std::optional(Windows1252ToUtf8(decoded))
                                                            : std::nullopt;
    if (!utf8)
        return names;
    for (const NormalForm form : {NormalForm::Composed, NormalForm::Decomposed})
        if (const auto normal = Normalized(*utf8, form))
            add(SystemIsUtf8 ? std::optional(*normal) : Utf8ToAnsiPath(*normal));
    return names;
}
