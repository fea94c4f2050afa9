#pragma once

#include "core/IndexText.h"
#include "core/RunLog.h"
#include "core/RunLogLines.h"
#include "core/RunReasons.h"
#include "fileservices/FolderHold.h"

#include <optional>
#include <string>
#include <string_view>

// Looks for names in the held folder and renames them there, giving numbers
// in the run's digits and separator, and says why when it can't. A name longer than the
// folder's file system takes can't be there, nor be given: it is never
// asked about, and a dry run knows it as the run does.
class FolderRenamer {
public:
    FolderRenamer(FolderHold& hold, int digits, std::string_view separator = NumberSeparator)
        : Digits(digits), Separator(separator), Hold(hold), LongestName(hold.LongestNameInBytes())
    {
    }

    bool IsThere(std::string_view name) { return Fits(name) && Hold.IsVisibleFile(name); }

    // Why a name is not there: something else may stand at it.
    EntryReason WhyNotThere(std::string_view name)
    {
        const bool other = Fits(name) && Hold.Exists(name);
        return {other ? EntryReason::Fault::NotPlainFile : EntryReason::Fault::NotInFolder};
    }

    // IsThere, or why not.
    bool IsThere(std::string_view name, EntryReason& why)
    {
        if (IsThere(name))
            return true;
        why = WhyNotThere(name);
        return false;
    }

    // The name with its number in the run's form, valid until the next
    // call: written over the one before, so that it takes no new memory.
    std::string_view Numbered(int number, std::string_view name)
    {
        WriteNumberedName(Given, number, name, Digits, Separator);
        return Given;
    }

    bool AreOneFile(std::string_view name, std::string_view other) { return Hold.AreOneFile(name, other); }

    bool Move(std::string_view from, std::string_view to, EntryReason& why)
    {
        if (!Fits(to)) {
            why = {EntryReason::Fault::NameTooLong, std::string(to)};
            return false;
        }
        FileResult renamed = Hold.Rename(from, to);
        switch (renamed.Done) {
        case FileResult::Outcome::Done:
            return true;
        case FileResult::Outcome::Taken:
            why = {EntryReason::Fault::NameTaken, std::string(to)};
            return false;
        case FileResult::Outcome::Refused:
            why = {EntryReason::Fault::Refused, {}, std::move(renamed.Reason)};
            return false;
        }
        return false;
    }

    NumberForm Form() const { return {Digits, Separator}; }

    // Of the file the name is of, for a renumbering's line.
    std::optional<FileIdentity> Identity(std::string_view name) { return Hold.IdentityOf(name); }

    const int Digits;
    const std::string Separator;

private:
    bool Fits(std::string_view name) const { return name.size() <= LongestName && Hold.NameFits(name); }

    FolderHold& Hold;
    const size_t LongestName;
    std::string Given;
};

// An entry that got no number, by its name as written: in a run's log,
// plain or renumbering, alike.
inline void LogNotNumbered(RunLog& log, std::string_view name, const EntryReason& why)
{
    log.Append(why.Why == EntryReason::Fault::SeveralNumbered ? SeveralNumberedLine(name) : NotRenamedLine(name));
    log.AppendReason(name, why);
}
