// The system's 8-bit text on POSIX systems: the character set of the
// environment's locale, converted with iconv.

#include "fileservices/AnsiText.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace {

const char* const Utf8 = "UTF-8";

// Read afresh each time, without changing the process's own locale. The C
// locale knows ASCII alone (glibc's "ANSI_X3.4-1968"), yet names here are
// UTF-8 bytes whatever the locale, and Qt too takes that locale as UTF-8;
// a locale that isn't installed leaves the C locale.
std::string SystemCharset()
{
    const locale_t locale = newlocale(LC_CTYPE_MASK, "", locale_t(0));
    if (locale == locale_t(0))
        return Utf8;
    const std::string charset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    return charset == "ANSI_X3.4-1968" ? Utf8 : charset;
}

// Converts with iconv; what it can't convert (a byte, or a whole UTF-8
// character) becomes the replacement, so a text is never cut short; with
// no replacement, the text converts to none.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view text, const char* replacement)
{
    iconv_t converter = iconv_open(to, from);
    if (converter == iconv_t(-1))
        return std::string(text);
    const bool fromUtf8 = std::strcmp(from, Utf8) == 0;
    std::string result;
    char buffer[4096];
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const bool stuck = iconv(converter, &in, &inLeft, &out, &outLeft) == size_t(-1) && errno != E2BIG;
        result.append(buffer, size_t(out - buffer));
        if (stuck) {
            if (!replacement) {
                iconv_close(converter);
                return std::nullopt;
            }
            result.append(replacement);
            size_t skip = 1;
            while (fromUtf8 && skip < inLeft && (in[skip] & 0xC0) == 0x80)
                ++skip;
            in += skip;
            inLeft -= skip;
        }
    }
    iconv_close(converter);
    return result;
}

} // namespace

CodePage SystemCodePage() { return CodePage::OfCharset(SystemCharset()); }

bool SystemTextIsUtf8() { return SystemCharset() == Utf8; }

std::string Utf8ToAnsi(std::string_view utf8)
{
    const std::string charset = SystemCharset();
    return charset == Utf8 ? std::string(utf8) : *Convert(charset.c_str(), Utf8, utf8, "?");
}

std::string AnsiToUtf8(std::string_view ansi)
{
    const std::string charset = SystemCharset();
    return charset == Utf8 ? std::string(ansi) : *Convert(Utf8, charset.c_str(), ansi, "\xEF\xBF\xBD");
}

std::optional<std::string> Utf8ToAnsiPath(std::string_view utf8)
{
    const std::string charset = SystemCharset();
    return charset == Utf8 ? std::string(utf8) : Convert(charset.c_str(), Utf8, utf8, nullptr);
}

CodePage EightBitCodePage() { return SystemCodePage(); }

bool EightBitTextIsUtf8() { return SystemTextIsUtf8(); }

std::string EightBitCodePageName() { return {}; }

std::optional<std::string> EightBitToSystem(std::string_view text) { return std::string(text); }

std::optional<std::string> SystemToEightBit(std::string_view text) { return std::string(text); }

bool EightBitTextIsSystemText() { return true; }
