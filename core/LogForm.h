#pragma once

#include "core/Playlist.h"
#include "core/RunLog.h"

#include <string>

// The form of a run's log, decided before its header, by its playlist: on
// Windows a Unicode list's log is UTF-8, as is one whose header the code
// page can't hold; every other is the code page's 8-bit text.
LogForm LogFormFor(PlaylistEncoding encoding, const std::string& header);

// The log that a run, a copy and an undo write to, which makes each line
// of the system's text the log's form's, once told it, and passes the
// reasons on as they are. A line that the 8-bit code page can't hold names
// an 8-bit list's entry by the list's own bytes, which the code page reads
// as no text: they are what it keeps.
class FormedLog final : public ForwardingRunLog {
public:
    using ForwardingRunLog::ForwardingRunLog;

    void SetForm(LogForm form) override;
    void Append(std::string line) override;

private:
    bool InCodePage = false;
};
