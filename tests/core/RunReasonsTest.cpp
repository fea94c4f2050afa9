// Every reason the command prints has its text in the manual's DIAGNOSTICS,
// so that a script's author finds each one there.

#include "core/RunReasons.h"

#include "tests/support/ManualDiagnostics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <set>
#include <string>

namespace {

std::string Diagnostics() { return ManualDiagnostics(QUORVANE_CLI_MANUAL); }

TEST(RunReasonsTest, EveryRefusalHasATextOfItsOwnInTheManual)
{
    const std::string manual = Diagnostics();
    std::set<std::string> texts;
    for (int value = static_cast<int>(RunRefusal::None) + 1; value <= static_cast<int>(RunRefusal::TargetTooSmall);
         ++value) {
        std::string text(RefusalText(static_cast<RunRefusal>(value)));
        EXPECT_FALSE(text.empty()) << value;
        EXPECT_TRUE(texts.insert(text).second) << text;
        std::erase(text, '"');
        EXPECT_TRUE(manual.find(text) != std::string::npos) << "not in the manual: " << text;
    }
}

TEST(RunReasonsTest, EveryEntrysReasonHasATextOfItsOwnInTheManual)
{
    using Fault = EntryReason::Fault;
    const std::string manual = Diagnostics();
    std::set<std::string> texts;
    for (int value = static_cast<int>(Fault::NoFileName); value <= static_cast<int>(Fault::Interrupted); ++value) {
        EntryReason reason{static_cast<Fault>(value), "01 - a.mp3", "REASON"};
        // The manual's figures, of a file too large for FAT32.
        reason.Bytes = 5368709120;
        reason.Room = 4294967295;
        std::string text = ReasonText(reason);
        EXPECT_TRUE(texts.insert(text).second) << text;
        std::erase(text, '"');
        // The system's words, a line's number or a count show as a word in
        // capitals there.
        std::string pattern;
        for (const char c : text)
            pattern += std::string(std::strchr(".^$|()[]{}*+?\\", c) ? "\\" : "") + c;
        pattern = std::regex_replace(pattern, std::regex("REASON"), "[A-Z]+");
        EXPECT_TRUE(std::regex_search(manual, std::regex(pattern))) << "not in the manual: " << text;
    }
}

} // namespace
