/*
 * Passes calls on to another TrackTags, with Tag and TagCopy turned into their foreseeing twins,
 * so a dry run takes the same checks and gives the same outcomes while no file is changed.
 */
#pragma once

#include "tags/TrackTags.h"

// Tags as they would be: every file read, none written.
class DryRunTrackTags final : public TrackTags {
public:
    explicit DryRunTrackTags(TrackTags& real) : Real(real) {}

    TagOutcome Tag(FolderHold& hold, std::string_view name, const TrackFields& fields) override
    {
        // Written in this outcome means the file would be changed, not that it was.
        return Real.Foresee(hold, name, fields);
    }
    TagOutcome Foresee(FolderHold& hold, std::string_view name, const TrackFields& fields) override
    {
        return Real.Foresee(hold, name, fields);
    }
    TagOutcome TagCopy(OpenFile&, OpenFile& original, std::string_view name, const TrackFields& fields) override
    {
        return Real.ForeseeCopy(original, name, fields);
    }
    TagOutcome ForeseeCopy(OpenFile& original, std::string_view name, const TrackFields& fields) override
    {
        return Real.ForeseeCopy(original, name, fields);
    }
    std::vector<std::string> RemoveLeftTemporaries(FolderHold& hold) override;

private:
    // Borrowed, so the wrapped object has to outlive this one.
    TrackTags& Real;
};
