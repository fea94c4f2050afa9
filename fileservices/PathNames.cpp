/*
 * Cuts 8-bit paths into folder and name, and tells which names a file may have. Paths are walked a
 * character at a time in the code page, and plain byte searches serve only where they can't
 * mislead. The cutting functions return views into the caller's path, valid only as long as its
 * bytes are. ParentFolderOf builds on FolderOf, and that on FileNameOf, so a change to where a
 * name starts reaches all three.
 */
#include "fileservices/PathNames.h"

#include "fileservices/ByteSearch.h"

#include <cctype>
#include <string>

namespace {

// Windows' own rules for names and paths hold where the program runs there.
#ifdef _WIN32
constexpr bool OnWindows = true;
#else
constexpr bool OnWindows = false;
#endif

} // namespace

bool IsFileName(std::string_view name, const CodePage& codePage)
{
    return !name.empty() && name != "." && name != ".." && (!OnWindows || IsWindowsFileName(name, codePage));
}

bool IsBareName(std::string_view name, const CodePage& codePage)
{
    if (name.find(PosixSeparator) != std::string_view::npos || !IsFileName(name, codePage))
        return false;
    // Only a byte of the value of "\" or ":" needs the code page to tell.
    if (name.find(WindowsSeparator) == std::string_view::npos && name.find(DriveSeparator) == std::string_view::npos)
        return true;
    // On Windows IsFileName has already refused these characters, so this loop decides for POSIX
    // systems: in code page 932 the bytes 83 5C are one character and pass, while a 5C of its own
    // is a separator and fails.
    for (std::string_view character : codePage.CharactersOf(name))
        if (IsFolderSeparator(character))
            return false;
    return true;
}

bool IsRefusedInWindowsNames(std::string_view character)
{
    const std::string_view refused = "<>:\"/\\|?*";
    // The size test comes first because find would match an empty view at 0. Without the unsigned
    // cast, a byte such as E9 would be negative where char is signed, and so count as a control
    // character.
    return character.size() == 1
        && (static_cast<unsigned char>(character[0]) < ' ' || refused.find(character) != std::string_view::npos);
}

bool IsWindowsFileName(std::string_view name, const CodePage& codePage)
{
    for (std::string_view character : codePage.CharactersOf(name))
        if (IsRefusedInWindowsNames(character))
            return false;
    const std::string_view last = codePage.LastCharacter(name);
    if (last == "." || last == " ")
        return false;

    // A device's name stands before the first dot, blanks after it aside. A
    // port's number is one digit, 0 too, or a superscript 1, 2 or 3.
    std::string device(name.substr(0, name.find('.')));
    // "NUL .txt" leaves "NUL" here. For blanks alone find_last_not_of gives npos, and npos + 1 is
    // 0, so the whole string goes.
    device.erase(device.find_last_not_of(' ') + 1);
    for (char& c : device)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool port = device.starts_with("COM") || device.starts_with("LPT");
    const std::string_view number = std::string_view(device).substr(port ? 3 : 0);
    // "com1.mp3" has become "COM1", whose number "1" makes it a device; "COM10" has two digits and
    // stays an ordinary name.
    const bool numbered = port
        && ((number.size() == 1 && std::isdigit(static_cast<unsigned char>(number[0])))
            || codePage.SuperscriptDigit(number) != 0);
    return !numbered && device != "CON" && device != "PRN" && device != "AUX" && device != "NUL"
        && device != "CONIN$" && device != "CONOUT$";
}

bool IsBareDrive(std::string_view path)
{
    return OnWindows && path.size() == 2 && std::isalpha(static_cast<unsigned char>(path[0]))
        && path.substr(1) == DriveSeparator;
}

bool IsDrivePath(std::string_view path)
{
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0]))
        && path.substr(1, 1) == DriveSeparator && IsPathSeparator(path.substr(2, 1));
}

std::string_view LastName(std::string_view path, const CodePage& codePage)
{
    // Without double-byte characters every separator's byte is one
    // (IsFolderSeparator's), and the name is found from the end, in its own
    // bytes alone.
    if (!codePage.HasLeadBytes()) {
        const size_t last = LastOfThree(path, WindowsSeparator[0], PosixSeparator[0], DriveSeparator[0]);
        return last == std::string_view::npos ? path : path.substr(last + 1);
    }
    std::string_view name = path;
    for (std::string_view character : codePage.CharactersOf(path))
        if (IsFolderSeparator(character))
            name = std::string_view(character.data() + 1, path.data() + path.size());
    return name;
}

std::string_view FileNameOf(std::string_view path, const CodePage& codePage)
{
    size_t nameStart = 0;
    size_t at = 0;
    for (const std::string_view character : codePage.CharactersOf(path)) {
        at += character.size();
        // at already counts this character, so 2 means that exactly one byte stands before the
        // ":". "C:a.mp3" gives "a.mp3", but "a/b:c" gives "b:c", where LastName gives "c".
        if (IsPathSeparator(character) || (character == DriveSeparator && at == 2))
            nameStart = at;
    }
    return path.substr(nameStart);
}

std::string_view FolderOf(std::string_view path, const CodePage& codePage)
{
    // Folder and name always add up to the path, byte for byte: "a\b.mp3" has 7 bytes, its name 5,
    // so the folder is the first 2, "a\".
    return path.substr(0, path.size() - FileNameOf(path, codePage).size());
}

std::string_view WithoutTrailingSeparators(std::string_view path, const CodePage& codePage)
{
    while (!path.empty() && IsPathSeparator(codePage.LastCharacter(path)))
        path.remove_suffix(1);
    return path;
}

std::string_view ParentFolderOf(std::string_view path, const CodePage& codePage)
{
    // The separators must go first: FolderOf would find an empty name after the last one in "a\b\"
    // and return the whole path.
    return FolderOf(WithoutTrailingSeparators(path, codePage), codePage);
}
