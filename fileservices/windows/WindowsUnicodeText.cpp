// The normal forms of a text on Windows, with NormalizeString.

#include "fileservices/UnicodeText.h"

#include "fileservices/windows/WideText.h"

#include <windows.h>

std::optional<std::string> Normalized(std::string_view utf8, NormalForm form)
{
    // Read as UTF-8, an ill-formed sequence would pass as U+FFFD; and
    // NormalizeString answers an empty text with 0, as it answers a failure.
    if (!IsUtf8(utf8))
        return std::nullopt;
    if (utf8.empty())
        return std::string();
    const std::wstring wide = Widened(utf8, CP_UTF8);
    const NORM_FORM normForm = form == NormalForm::Composed ? NormalizationC : NormalizationD;
    // The first answer is an estimate of the length; one too short gives
    // a longer estimate, as a negative length.
    int estimate = NormalizeString(normForm, wide.data(), static_cast<int>(wide.size()), nullptr, 0);
    while (estimate > 0) {
        std::wstring normalized(static_cast<size_t>(estimate), L'\0');
        const int length
            = NormalizeString(normForm, wide.data(), static_cast<int>(wide.size()), normalized.data(), estimate);
        if (length > 0) {
            normalized.resize(static_cast<size_t>(length));
            return Narrowed(CP_UTF8, normalized);
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || -length <= estimate)
            break;
        estimate = -length;
    }
    return std::nullopt;
}
