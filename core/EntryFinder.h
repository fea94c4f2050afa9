#pragma once

#include "core/Playlist.h"
#include "core/RunLog.h"
#include "core/RunReasons.h"
#include "core/Spellings.h"
#include "fileservices/AnsiText.h"
#include "fileservices/CodePage.h"
#include "fileservices/PathNames.h"

#include <optional>
#include <string>
#include <string_view>

// Finds an entry's file in a folder: as written first, then under the
// entry's other spellings, the first there winning. The run and the copy
// look for entries so.
class EntryFinder {
public:
    // A log in the 8-bit code page, where that is not the system's text, can't
    // name every file found: such a file is not the entry's.
    EntryFinder(Spellings& names, const CodePage& codePage, LogForm form = LogForm::Utf8)
        : Names(names), Code(codePage), LogInCodePage(form == LogForm::EightBit && !EightBitTextIsSystemText())
    {
    }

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
    // one returned, a view valid until the next call. Where none does,
    // `whyNot` tells why the name as written is not there, which says why
    // the entry is not there at all; asked only then, as asking costs looks
    // of its own.
    template <class Look, class WhyNot>
    std::optional<std::string_view> Find(const Entry& entry, EntryReason& why, Look look, WhyNot whyNot)
    {
        // A line too long to keep names nothing a folder holds.
        if (entry.Cut) {
            why = {EntryReason::Fault::NotInFolder};
            return std::nullopt;
        }
        // Only a list that zero bytes part has them.
        if (entry.Line.find_first_of("\r\n") != std::string_view::npos) {
            why = {EntryReason::Fault::HoldsLineBreak};
            return std::nullopt;
        }
        const auto written = Names.AsWritten(entry);
        const bool bare = written && IsBareName(*written, Code);
        if (bare && look(*written))
            return Nameable(*written, why);
        for (std::string& other : Names.Others(entry))
            if (look(other)) {
                Other = std::move(other);
                return Nameable(Other, why);
            }
        if (bare)
            why = whyNot(*written);
        else if (!written && !EightBitCodePageName().empty())
            why = {EntryReason::Fault::NotInCodePage, {}, EightBitCodePageName()};
        else
            why = {EntryReason::Fault::NoFileName};
        if ((why.Why == EntryReason::Fault::NotInFolder || why.Why == EntryReason::Fault::NoFileName)
            && IsStreamAddress(entry.Line))
            why = {EntryReason::Fault::StreamAddress};
        return std::nullopt;
    }

private:
    // The name found, where the log can name it.
    std::optional<std::string_view> Nameable(std::string_view found, EntryReason& why) const
    {
        if (LogInCodePage && !SystemToEightBit(found)) {
            why = {EntryReason::Fault::BeyondLogCodePage, std::string(found)};
            return std::nullopt;
        }
        return found;
    }

    Spellings& Names;
    const CodePage& Code;
    const bool LogInCodePage;
    std::string Other;
};
