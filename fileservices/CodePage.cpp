/*
 * Splits and judges 8-bit names and paths without mistaking the second byte of a double-byte
 * character for a separator. A CodePage holds a table of lead bytes, filled from the ranges of a
 * known code page. The path functions walk a text from its start through CharactersOf with that
 * table and compare whole characters, so a two-byte character never equals a one-byte separator.
 * IsBareName adds IsWindowsFileName on Windows alone, and FolderOf cuts off what FileNameOf finds,
 * so the two together give back the path.
 */
#include "fileservices/CodePage.h"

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

CodePage::CodePage(std::initializer_list<ByteRange> leadRanges, SuperscriptDigits superscripts)
    : Superscripts(std::move(superscripts))
{
    // The counter is an int, since an unsigned char would wrap round and never pass a range that
    // ends at 0xFF.
    for (auto [first, last] : leadRanges)
        for (int byte = first; byte <= last; ++byte)
            LeadBytes[byte] = true;
}

int CodePage::SuperscriptDigit(std::string_view bytes) const
{
    // The test for empty bytes keeps a digit that the code page lacks, stored as an empty string,
    // from matching an empty text.
    for (size_t digit = 0; digit < Superscripts.size(); ++digit)
        if (!bytes.empty() && bytes == Superscripts[digit])
            return static_cast<int>(digit) + 1;
    return 0;
}

std::string_view CodePage::LastCharacter(std::string_view text) const
{
    // A scan from the start is needed, since the last byte alone doesn't tell whether it belongs
    // to the byte before it.
    std::string_view last;
    for (std::string_view character : CharactersOf(text))
        last = character;
    return last;
}

bool CodePage::EndsInLeadByte(std::string_view text) const
{
    // A lead byte stands alone only when nothing follows it, so a size of 1 shows that its second
    // byte is absent.
    const std::string_view last = LastCharacter(text);
    return last.size() == 1 && IsLeadByte(static_cast<unsigned char>(last[0]));
}

CodePage CodePage::SingleByte() { return CodePage(); }
CodePage CodePage::Windows1252() { return CodePage({}, {"\xB9", "\xB2", "\xB3"}); }
// The bytes between the two ranges, 0xA0 to 0xDF, stand alone; half-width katakana are among them.
CodePage CodePage::ShiftJis() { return CodePage({{0x81, 0x9F}, {0xE0, 0xFC}}); }
CodePage CodePage::Gbk() { return CodePage({{0x81, 0xFE}}); }
CodePage CodePage::Uhc() { return CodePage({{0x81, 0xFE}}); }
CodePage CodePage::Big5() { return CodePage({{0x81, 0xFE}}); }

CodePage CodePage::OfCharset(std::string_view charset)
{
    // Compare names without case, "-" or "_": "Shift_JIS", "SJIS", "cp932" ...
    std::string key;
    for (char c : charset)
        if (c != '-' && c != '_')
            key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    if (key == "SHIFTJIS" || key == "SJIS" || key == "CP932" || key == "WINDOWS31J" || key == "MSKANJI")
        return ShiftJis();
    // GB18030's four-byte characters pair up as two lead-trail pairs whose
    // second bytes are digits, so the GBK rule splits them correctly too.
    if (key == "GBK" || key == "CP936" || key == "GB18030")
        return Gbk();
    if (key == "EUCKR" || key == "CP949" || key == "UHC")
        return Uhc();
    if (key == "BIG5" || key == "BIG5HKSCS" || key == "CP950")
        return Big5();
    // UTF-8 ends up here too: all bytes of its multi-byte characters are 0x80 or above, so none
    // can equal a separator.
    return SingleByte();
}

bool IsBareName(std::string_view name, const CodePage& codePage)
{
    // The search for "/" goes byte by byte on purpose, without the code page, so a second byte of
    // that value refuses the name as well.
    if (name.empty() || name == "." || name == ".." || name.find(PosixSeparator) != std::string_view::npos)
        return false;
    if (OnWindows && !IsWindowsFileName(name, codePage))
        return false;
    // Only a byte of the value of "\" or ":" needs the code page to tell.
    if (name.find(WindowsSeparator) == std::string_view::npos && name.find(DriveSeparator) == std::string_view::npos)
        return true;
    // In Shift-JIS the bytes 0x83 0x5C come as one character and pass, while a lone 0x5C is "\"
    // and refuses the name.
    for (std::string_view character : codePage.CharactersOf(name))
        if (IsFolderSeparator(character))
            return false;
    return true;
}

bool IsRefusedInWindowsNames(std::string_view character)
{
    const std::string_view refused = "<>:\"/\\|?*";
    return character.size() == 1
        && (static_cast<unsigned char>(character[0]) < ' ' || refused.find(character) != std::string_view::npos);
}

bool IsWindowsFileName(std::string_view name, const CodePage& codePage)
{
    for (std::string_view character : codePage.CharactersOf(name))
        if (IsRefusedInWindowsNames(character))
            return false;
    // An empty name has an empty last character and passes this and the tests below; IsBareName
    // turns it away beforehand.
    const std::string_view last = codePage.LastCharacter(name);
    if (last == "." || last == " ")
        return false;

    // A device's name stands before the first dot, blanks after it aside. A
    // port's number is one digit, 0 too, or a superscript 1, 2 or 3.
    std::string device(name.substr(0, name.find('.')));
    // For "con .txt" the part before the dot is "con ", which becomes "con" here and "CON" below.
    // Where only blanks stand, npos + 1 is 0 and everything goes.
    device.erase(device.find_last_not_of(' ') + 1);
    for (char& c : device)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // "COM1.txt" leaves the number "1" and is refused. "COM10" leaves two digits and "COM" none,
    // so both are taken as ordinary names.
    const bool port = device.starts_with("COM") || device.starts_with("LPT");
    const std::string_view number = std::string_view(device).substr(port ? 3 : 0);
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
    std::string_view name = path;
    // Each separator moves the start on, so the last one decides: "a\b:c" gives "c", where
    // FileNameOf gives "b:c". A path that ends in a separator gives an empty name.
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
        // The count already includes this character, so 2 means that a ":" is the path's second
        // byte, as in "C:a.mp3", which gives "a.mp3". A later ":" stays part of the name.
        at += character.size();
        if (IsPathSeparator(character) || (character == DriveSeparator && at == 2))
            nameStart = at;
    }
    return path.substr(nameStart);
}

std::string_view FolderOf(std::string_view path, const CodePage& codePage)
{
    return path.substr(0, path.size() - FileNameOf(path, codePage).size());
}
