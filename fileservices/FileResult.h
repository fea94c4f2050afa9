#pragma once

#include <string>

// What a call that renames, makes, reads, writes, flushes or removes a file
// did, and why it did not.
struct FileResult {
    enum class Outcome {
        Done,
        Taken,   // the name to give or make names something already, which stays
        Refused, // by the system, for the reason it gave
    };
    Outcome Done = Outcome::Done;
    std::string Reason; // the system's own words, when refused
    // The refusal concerns the one name or file asked about (a name its file
    // system can't hold, a file too large for it), not the folder or its device.
    bool OfOneFile = false;

    // Refused for the system's reason, which loses its trailing blanks,
    // control characters and periods, as OpenErrorText shows it.
    static FileResult RefusedFor(std::string reason, bool ofOneFile = false);

    // Refused as the system refuses to rename what is not there.
    static FileResult NoSuchFile();

    // The name is taken.
    static FileResult TakenName() { return {Outcome::Taken, {}}; }

    explicit operator bool() const { return Done == Outcome::Done; }
};
