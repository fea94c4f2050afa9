/*
 * Text passes between Qt's strings and the 8-bit code page by way of UTF-8, which the AnsiText
 * conversions take or return, with its length given explicitly.
 */
#include "ui/vcl/AnsiString.h"

#include "fileservices/AnsiText.h"

std::string ToAnsi(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToAnsi(std::string_view(utf8.constData(), size_t(utf8.size())));
}

std::optional<std::string> ToAnsiPath(const QString& path)
{
    const QByteArray utf8 = path.toUtf8();
    return Utf8ToAnsiPath(std::string_view(utf8.constData(), size_t(utf8.size())));
}

QString FromAnsi(std::string_view text)
{
    const std::string utf8 = AnsiToUtf8(text);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}
