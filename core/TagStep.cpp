/*
 * Writes the track fields of a run's files and logs those written or refused. TagNumbered clears
 * leftover temporaries first, then tags in the order of its list.
 */
#include "core/TagStep.h"

#include "core/RunLogLines.h"

#include <algorithm>

void RemoveLeftTemporaries(FolderHold& hold, TrackTags& tags, RunLog& log)
{
    for (const std::string& name : tags.RemoveLeftTemporaries(hold))
        log.Append(TemporaryRemovedLine(name));
}

void TagNumbered(FolderHold& hold, const std::vector<NumberedFile>& files, TrackTags& tags, RunLog& log)
{
    RemoveLeftTemporaries(hold, tags, log);
    // The highest number, not the count, and needed before the first file is tagged: 3, 4 and 5
    // give "3/5", "4/5" and "5/5".
    int total = 0;
    for (const NumberedFile& file : files)
        total = std::max(total, file.Index);
    const std::string totalText = std::to_string(total);
    for (const NumberedFile& file : files) {
        const std::string track = std::to_string(file.Index) + "/" + totalText;
        const TagOutcome outcome = tags.Tag(hold, file.Name, FieldsOfTrack(track));
        if (outcome.What == TagOutcome::Done::Written)
            log.Append(TaggedLine(file.Name, track, outcome.Before, outcome.Was, outcome.Now));
        else if (outcome.What == TagOutcome::Done::Refused)
            log.Append(NotTaggedLine(file.Name, outcome.Reason));
    }
}
