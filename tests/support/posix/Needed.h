#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

// The program's path: on PATH, or where Debian keeps the system's own
// programs, which a user's PATH may lack.
inline std::optional<std::string> FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(std::string(path ? path : "") + ":/usr/sbin:/sbin");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0)
            return folder + "/" + name;
    return std::nullopt;
}

// For a case's SetUp: where something the case needs is missing, as the
// reason given says, the case is skipped with the reason, except under CI,
// which installs what the suites need and runs as root, where it fails.
inline void RequireUnlessMissing(const std::optional<std::string>& missing, const std::string& what)
{
    if (!missing)
        return;
    const char* ci = std::getenv("CI");
    if (ci && std::string(ci) == "true")
        FAIL() << "CI: " << what << ": " << *missing;
    GTEST_SKIP() << *missing;
}
