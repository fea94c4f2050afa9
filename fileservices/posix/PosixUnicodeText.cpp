// The normal forms of a text on POSIX systems, with utf8proc.

#include "fileservices/UnicodeText.h"

#include <cstdlib>
#include <memory>
#include <utf8proc.h>

std::optional<std::string> Normalized(std::string_view utf8, NormalForm form)
{
    // utf8proc refuses ill-formed UTF-8 itself, as IsUtf8 does.
    utf8proc_uint8_t* mapped = nullptr;
    const utf8proc_ssize_t length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
        static_cast<utf8proc_ssize_t>(utf8.size()), &mapped,
        utf8proc_option_t(UTF8PROC_STABLE | (form == NormalForm::Composed ? UTF8PROC_COMPOSE : UTF8PROC_DECOMPOSE)));
    const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(mapped, &std::free);
    if (length < 0)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(mapped), static_cast<size_t>(length));
}
