#pragma once

#include "fileservices/CodePage.h"

#include <filesystem>
#include <memory>
#include <string>

// What the tests need of the system beneath the file services, where the
// platforms differ; posix/ and windows/ implement it.

// Between the tests' 8-bit paths, on Windows in the ANSI code page as an
// 8-bit playlist spells them, and the paths of std::filesystem, which on
// Windows would read them otherwise.
std::filesystem::path AnsiPath(const std::string& path);
std::string AnsiText(const std::filesystem::path& path);

#ifdef _WIN32
// The file's short 8.3 name, by which the system finds it too: "SONGWI~1.MP3".
std::string ShortName(const std::string& path);
#endif

// Makes a symbolic link to the target, as the link spells it; under Wine a
// Unix one, which Wine follows and shows as no link.
void MakeSymbolicLink(const std::string& target, const std::string& link);

// Makes the file count as hidden: the hidden attribute on Windows; on POSIX
// only a name beginning with "." hides a file, so there it checks the name.
void HideFile(const std::string& path);

// Holds a file open, until the result goes, as another program that keeps
// readers out would: an exclusive lock on POSIX, an open without read
// sharing on Windows. Null when it could not.
std::shared_ptr<void> HoldFile(const std::string& path);

// The system's reason, untrimmed, when the playlist is held so.
std::string HeldFileReason();

// Whether the system takes 8-bit paths in this code page, so that a test
// may pin it: always on POSIX, only the system's own on Windows.
bool TakesPathsIn(const CodePage& codePage);

// Whether the tests run under Wine, where a row says how Wine differs from
// Windows: never on POSIX.
bool UnderWine();
