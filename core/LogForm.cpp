/*
 * Picks a run's log form from its playlist's encoding and header, then converts each appended line
 * to the form last set.
 */
#include "core/LogForm.h"

#include "fileservices/AnsiText.h"

LogForm LogFormFor(PlaylistEncoding encoding, const std::string& header)
{
    if (EightBitTextIsSystemText() || (encoding == PlaylistEncoding::CodePage && SystemToEightBit(header)))
        return LogForm::EightBit;
    return LogForm::Utf8;
}

void FormedLog::SetForm(LogForm form)
{
    // Where 8-bit text is the system's own, no conversion is needed.
    InCodePage = form == LogForm::EightBit && !EightBitTextIsSystemText();
    Real.SetForm(form);
}

void FormedLog::Append(std::string line)
{
    if (InCodePage)
        if (auto inCodePage = SystemToEightBit(line))
            line = std::move(*inCodePage);
    Real.Append(std::move(line));
}
