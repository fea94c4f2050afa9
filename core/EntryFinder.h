#pragma once

#include "core/Playlist.h"
#include "core/RunReasons.h"
#include "core/Spellings.h"
#include "fileservices/CodePage.h"

#include <optional>
#include <string>
#include <string_view>

// Finds an entry's file in a folder: as written first, then under the
// entry's other spellings, the first there winning. The run and the copy
// look for entries so.
class EntryFinder {
public:
    EntryFinder(Spellings& names, const CodePage& codePage) : Names(names), Code(codePage) {}

    const CodePage& TextCodePage() const { return Names.TextCodePage(); }
    // The code page of the names looked for.
    const CodePage& NamesCodePage() const { return Code; }

    // The entry's file name as written, as a log line shows it: in the
    // system's code page where that holds it as one name (Shift_JIS holds
    // "¥" as the byte of "\"). Valid until the next call.
    std::string_view Written(std::string_view fileName)
    {
        const auto written = Names.AsWritten(Entry{{}, fileName});
        return written && EntryFileName(*written, Code) == *written ? *written : fileName;
    }

    // The spellings to look for in turn, as written first; `look` answers
    // whether one names the entry's file, and the first that does is the
    // one returned, a view valid until the next call.
    template <class Look>
    std::optional<std::string_view> Find(const Entry& entry, EntryReason& why, Look look)
    {
        why = {EntryReason::Fault::NoFileName};
        const auto written = Names.AsWritten(entry);
        if (written && IsBareName(*written, Code) && look(*written, why))
            return written;
        // Why it is not there as written says why it is not there at all.
        for (std::string& other : Names.Others(entry))
            if (EntryReason ignored; look(other, ignored)) {
                Other = std::move(other);
                return std::string_view(Other);
            }
        return std::nullopt;
    }

private:
    Spellings& Names;
    const CodePage& Code;
    std::string Other;
};
