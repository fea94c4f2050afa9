#pragma once

// A program run under strace: every system call it makes listed in turn,
// or the program killed right before the N-th call of a name, as a user's
// machine may stop it there.

#include "tests/support/RunProgram.h"
#include "tests/support/posix/Needed.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// A system call the program made: its arguments as strace shows them, and
// what it gave back.
struct Call {
    std::string Name;
    std::string Arguments;
    std::string Result;
};

inline std::optional<std::string> Strace() { return FindProgram("strace"); }

// strace with these options over the program and its arguments, in the
// folder given. In a build under the sanitizers LeakSanitizer can't look at
// a traced program as it ends, and would fail it; the other suites look for
// leaks.
inline ProgramRun Traced(std::vector<std::string> options, const std::string& program,
    const std::vector<std::string>& args, const std::string& folder)
{
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    options.insert(options.begin(),
        {"-E", std::string("ASAN_OPTIONS=") + (sanitizer ? sanitizer : "") + ":detect_leaks=0"});
    options.push_back(program);
    options.insert(options.end(), args.begin(), args.end());
    return RunProgram(*Strace(), options, folder);
}

// The options that list every call of the program and its children into
// the file, each file they act on named by its path after its number
// ("5</music/01 - a.mp3>").
inline std::vector<std::string> ListingCalls(const std::string& file) { return {"-f", "-qq", "-y", "-o", file}; }

// The calls of such a listing, in turn.
inline std::vector<Call> ListedCalls(const std::string& listing)
{
    const std::regex line("^[0-9]+ +([a-z0-9_]+)\\((.*)\\) += (.*)$");
    std::istringstream lines(listing);
    std::vector<Call> calls;
    std::smatch match;
    for (std::string text; std::getline(lines, text);)
        if (std::regex_match(text, match, line))
            calls.push_back({match[1], match[2], match[3]});
    return calls;
}

// The place of the listed call given among the calls of its name, from 1,
// as strace counts them.
inline long NthOfItsName(const std::vector<Call>& calls, size_t call)
{
    return std::count_if(calls.begin(), calls.begin() + static_cast<long>(call) + 1,
        [&](const Call& c) { return c.Name == calls[call].Name; });
}

// The options that kill the program right before its N-th call of the
// name; the calls named as traced are traced too.
inline std::vector<std::string> KillingAt(const std::string& name, long nth, const std::string& traced = "")
{
    return {"-f", "-qq", "-o", "/dev/null", "-e", "trace=" + (traced.empty() ? name : traced + "," + name), "-e",
        "inject=" + name + ":signal=KILL:when=" + std::to_string(nth)};
}

// Why strace can't kill the program at a call here, or nothing when it can:
// it is missing, or the system refuses it the program's calls (ptrace). The
// program writes its version with --version.
inline std::optional<std::string> StraceUnavailable(const std::string& program)
{
    if (!Strace())
        return "no strace (tools/install-deps test installs it)";
    const ProgramRun probe = Traced(KillingAt("write", 1), program, {"--version"}, "/");
    if (probe.Status != 128 + SIGKILL)
        return "strace can't stop the program at its calls (" + std::to_string(probe.Status) + "): " + probe.Err;
    return std::nullopt;
}
