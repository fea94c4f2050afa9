#pragma once

#include "tests/support/TempFolder.h"

#include <regex>
#include <string>

// The DIAGNOSTICS of the command's manual, at its path, as a reader sees
// them: troff's escapes and macros gone, blanks folded.
inline std::string ManualDiagnostics(const std::string& manualPath)
{
    std::string text = TempFolder::Read(manualPath);
    text = text.substr(text.find(".SH DIAGNOSTICS"));
    text = text.substr(0, text.find("\n.SH ", 1));
    for (const auto& [escape, shown] :
        {std::pair{R"(\\f[BIRP])", ""}, {R"(\\%)", ""}, {R"(\\-)", "-"}, {R"(\\\(dq)", "\""}, {R"(\\\([lr]q)", "\""},
            {R"(\\e)", "\\"}, {R"(\n\.[A-Z]+ ?)", "\n"}, {"\"", ""}, {R"(\s+)", " "}})
        text = std::regex_replace(text, std::regex(escape), shown);
    return text;
}
