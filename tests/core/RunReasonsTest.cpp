// Every reason the command prints has its text in the manual's DIAGNOSTICS,
// so that a script's author finds each one there.

#include "core/RunReasons.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <set>
#include <string>

namespace {

// The manual's DIAGNOSTICS as a reader sees them: troff's escapes and
// macros gone, blanks folded.
std::string Diagnostics()
{
    std::string text = TempFolder::Read(QUORVANE_CLI_MANUAL);
    text = text.substr(text.find(".SH DIAGNOSTICS"));
    text = text.substr(0, text.find("\n.SH ", 1));
    for (const auto& [escape, shown] : {std::pair{R"(\\f[BIRP])", ""}, {R"(\\%)", ""}, {R"(\\-)", "-"},
             {R"(\\\(dq)", "\""}, {R"(\\\([lr]q)", "\""}, {R"(\\e)", "\\"}, {R"(\n\.[A-Z]+ ?)", "\n"}, {"\"", ""},
             {R"(\s+)", " "}})
        text = std::regex_replace(text, std::regex(escape), shown);
    return text;
}

TEST(RunReasonsTest, EveryRefusalHasATextOfItsOwnInTheManual)
{
    const std::string manual = Diagnostics();
    std::set<std::string> texts;
    for (int value = static_cast<int>(RunRefusal::None) + 1; value <= static_cast<int>(RunRefusal::TargetNotFlushed);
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
        std::string text = ReasonText({static_cast<Fault>(value), "01 - a.mp3", "REASON"});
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
