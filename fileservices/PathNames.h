#pragma once

#include "fileservices/CodePage.h"

#include <string_view>

// The grammar of the run's 8-bit paths, which is Windows': their separators,
// drives, folders and file names, and the names a folder holds. Read
// character by character in the code page, so that the second byte of a
// double-byte character is never taken for a separator.

// The separators of the run's 8-bit paths. In Windows form "\" parts the
// folders and ":" ends a drive; "/" parts folders on every system the run
// serves, and is the only separator POSIX systems take.
constexpr std::string_view WindowsSeparator = "\\";
constexpr std::string_view DriveSeparator = ":";
constexpr std::string_view PosixSeparator = "/";

// A character that parts an entry's folders, on every system: "\" or "/"
// between folders, ":" after a drive or an address's scheme.
constexpr bool IsFolderSeparator(std::string_view character)
{
    return character == WindowsSeparator || character == PosixSeparator || character == DriveSeparator;
}

// A character that parts a path's folders to the system: "\" or "/". A
// ":" parts none on POSIX systems, and on Windows only after a drive.
constexpr bool IsPathSeparator(std::string_view character)
{
    return character == WindowsSeparator || character == PosixSeparator;
}

// A name a file can have here, whatever separators it holds: not empty,
// neither "." nor "..", and on Windows one that Windows can hold
// (IsWindowsFileName): a path that ends in any other names no file.
bool IsFileName(std::string_view name, const CodePage& codePage);

// A name that stands directly inside a folder: not empty, neither the folder
// itself (".") nor its parent (".."), and with no separator of any kind, so
// that a path built from a folder and the name stays in that folder. The
// second byte of a double-byte character is never a separator, but a byte
// of the value of "/" is one to a POSIX system wherever it stands, and so
// here too. On Windows it must also be a name that Windows can hold
// (IsWindowsFileName); a POSIX system takes any other.
bool IsBareName(std::string_view name, const CodePage& codePage);

// A character, as CharactersOf gives it, that no Windows name holds: one of
// <>:"/\|?* or a control character.
bool IsRefusedInWindowsNames(std::string_view character);

// A name that Windows can hold as a file's name, and finds as that file
// alone: none of <>:"/\|?* (wildcards match other files), no control
// character, no dot or blank at its end (Windows drops them, so "a.mp3."
// is "a.mp3"), and no device's name with an extension or without, in any
// letter case (CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9, COM¹ to
// COM³ and LPT¹ to LPT³ where the code page has those digits, CONIN$,
// CONOUT$), which Windows finds in every folder.
bool IsWindowsFileName(std::string_view name, const CodePage& codePage);

// A drive alone ("C:"), which on Windows names the drive's current folder:
// a name follows it with no "\" between ("C:a.mp3"), since "C:\" is the
// drive's root. Elsewhere "C:" is a folder's name like any other.
bool IsBareDrive(std::string_view path);

// "C:\..." or "C:/...": a path from a drive's root, absolute on Windows and
// naming nothing on a system without drives.
bool IsDrivePath(std::string_view path);

// What follows the path's last separator, "\", "/" or ":", the whole path
// when it has none. The second byte of a double-byte character is never a
// separator.
std::string_view LastName(std::string_view path, const CodePage& codePage);

// The name of the file a path names, as the system reads it: after its
// last "\" or "/", or a drive's ":".
std::string_view FileNameOf(std::string_view path, const CodePage& codePage);

// The folder of a path, with its separator: empty for a bare name.
std::string_view FolderOf(std::string_view path, const CodePage& codePage);

// The path without the separators it ends in: "a\b" for "a\b\".
std::string_view WithoutTrailingSeparators(std::string_view path, const CodePage& codePage);

// The folder a folder's path names it in, with its separator, whether or
// not the path ends in separators of its own: "a\" for "a\b\".
std::string_view ParentFolderOf(std::string_view path, const CodePage& codePage);
