#pragma once

#include <array>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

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

// The system's ANSI code page, as far as splitting 8-bit paths needs it:
// which bytes open a double-byte character, whose second byte may then take
// the value of a separator without being one; and how it writes the
// superscript digits that Windows takes in a device's name.
class CodePage {
public:
    using ByteRange = std::pair<unsigned char, unsigned char>;
    // "¹", "²" and "³" in the code page's bytes, each empty where it lacks it.
    using SuperscriptDigits = std::array<std::string, 3>;
    class Characters;

    CodePage() = default;
    explicit CodePage(std::initializer_list<ByteRange> leadRanges, SuperscriptDigits superscripts = {});

    bool IsLeadByte(unsigned char byte) const { return LeadBytes[byte]; }
    void SetLeadByte(unsigned char byte) { LeadBytes[byte] = true; }

    // The superscript digit 1, 2 or 3 that the bytes write alone; 0 for none.
    int SuperscriptDigit(std::string_view bytes) const;
    void SetSuperscriptDigits(SuperscriptDigits superscripts) { Superscripts = std::move(superscripts); }

    // The text's characters from its start, each as the view of its bytes: a
    // lead byte with the byte after it, any other byte alone, and so a lead
    // byte at the very end. Only a scan from the start tells a trail byte
    // from a lone byte of the same value, such as "\".
    Characters CharactersOf(std::string_view text) const;

    // The text's last character; empty for an empty text.
    std::string_view LastCharacter(std::string_view text) const;

    // The text's last character is a lead byte that has no second byte.
    bool EndsInLeadByte(std::string_view text) const;

    // The code pages the program knows by name. Only Windows-1252 has its
    // superscript digits here, since only Windows judges names by them.
    static CodePage SingleByte();
    static CodePage Windows1252();
    static CodePage ShiftJis(); // 932
    static CodePage Gbk();      // 936
    static CodePage Uhc();      // 949
    static CodePage Big5();     // 950

    // A locale's character set name ("UTF-8", "SHIFT_JIS", "GB18030", ...);
    // one without double-byte characters maps to SingleByte.
    static CodePage OfCharset(std::string_view charset);

private:
    std::array<bool, 256> LeadBytes{};
    SuperscriptDigits Superscripts;
};

// A text's characters for a range-for.
class CodePage::Characters {
public:
    class Iterator {
    public:
        Iterator(const CodePage& page, std::string_view text)
            : Page(&page), At(text.data()), End(text.data() + text.size())
        {
        }

        std::string_view operator*() const { return std::string_view(At, Length()); }
        Iterator& operator++()
        {
            At += Length();
            return *this;
        }
        bool operator==(std::default_sentinel_t) const { return At == End; }

    private:
        // Asked only before the end.
        size_t Length() const
        {
            if (Page->IsLeadByte(static_cast<unsigned char>(*At)) && At + 1 != End)
                return 2;
            return 1;
        }

        const CodePage* Page;
        const char* At;
        const char* End;
    };

    Characters(const CodePage& page, std::string_view text) : Page(page), Text(text) {}

    Iterator begin() const { return Iterator(Page, Text); }
    std::default_sentinel_t end() const { return {}; }

private:
    const CodePage& Page;
    std::string_view Text;
};

inline CodePage::Characters CodePage::CharactersOf(std::string_view text) const { return Characters(*this, text); }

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
