#include "ui/vcl/AnsiString.h"

#ifdef _WIN32

std::string ToAnsi(const QString& text) { return text.toLocal8Bit().toStdString(); }
QString FromAnsi(std::string_view text) { return QString::fromLocal8Bit(text.data(), qsizetype(text.size())); }

#else

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>

namespace {

bool LocaleIsUtf8()
{
    static const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    return utf8;
}

// Converts with iconv; what it can't convert (a byte, or a whole UTF-8
// character) becomes the replacement, so a text is never cut short.
std::string Convert(const char* to, const char* from, std::string_view text, std::string_view replacement)
{
    iconv_t converter = iconv_open(to, from);
    if (converter == iconv_t(-1))
        return std::string(text);
    const bool fromUtf8 = std::strcmp(from, "UTF-8") == 0;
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

std::string ToAnsi(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    if (LocaleIsUtf8())
        return utf8.toStdString();
    return Convert(nl_langinfo(CODESET), "UTF-8", std::string_view(utf8.data(), size_t(utf8.size())), "?");
}

QString FromAnsi(std::string_view text)
{
    if (LocaleIsUtf8())
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    const std::string utf8 = Convert("UTF-8", nl_langinfo(CODESET), text, "\xEF\xBF\xBD");
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

#endif
