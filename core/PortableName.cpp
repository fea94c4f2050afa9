#include "core/PortableName.h"

#include "core/IndexText.h"
#include "fileservices/PathNames.h"
#include "fileservices/UnicodeText.h"

#include <vector>

namespace {

// FAT, exFAT and NTFS take a name of up to 255 UTF-16 units.
constexpr size_t LongestPortableName = 255;

// The text's characters, each as its bytes: in UTF-8 by its sequences, so
// that a name is cut between characters only.
std::vector<std::string_view> CharactersIn(std::string_view text, const CodePage& codePage, bool utf8)
{
    std::vector<std::string_view> characters;
    if (!utf8) {
        for (const std::string_view character : codePage.CharactersOf(text))
            characters.push_back(character);
        return characters;
    }
    for (size_t at = 0; at < text.size();) {
        size_t end = at + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        characters.push_back(text.substr(at, end - at));
        at = end;
    }
    return characters;
}

// A character's UTF-16 units: two beyond the basic plane, which in UTF-8
// takes four bytes and which no double-byte code page reaches.
size_t Units(std::string_view character) { return character.size() >= 4 ? 2 : 1; }

size_t Units(const std::vector<std::string_view>& characters)
{
    size_t units = 0;
    for (const std::string_view character : characters)
        units += Units(character);
    return units;
}

// Windows drops dots and blanks at a name's end, so "_" stands for each.
void EndWithoutDotsOrBlanks(std::string& name)
{
    for (size_t end = name.size(); end > 0 && (name[end - 1] == '.' || name[end - 1] == ' '); --end)
        name[end - 1] = '_';
}

// The name after the prefix, made holdable, and the two shortened together.
std::string HoldableAfter(
    const std::string& prefixText, std::string_view name, const CodePage& codePage, bool utf8, size_t longestBytes)
{
    // exFAT and NTFS refuse a name that isn't UTF-8 where names are UTF-8,
    // and some take an encoded surrogate to their harm.
    const std::string wellFormed = utf8 ? Utf8WithIllFormedAs(name, "_") : std::string(name);
    std::string holdable;
    holdable.reserve(wellFormed.size());
    for (const std::string_view character : codePage.CharactersOf(wellFormed))
        holdable.append(IsRefusedInWindowsNames(character) ? "_" : character);
    EndWithoutDotsOrBlanks(holdable);

    const std::string numbered = prefixText + holdable;
    const auto fits = [longestBytes](size_t units, size_t bytes) {
        return units <= LongestPortableName && bytes <= longestBytes;
    };
    std::vector<std::string_view> characters = CharactersIn(numbered, codePage, utf8);
    if (fits(Units(characters), numbered.size()))
        return numbered;
    // The extension is kept where it leaves room for a character of the name.
    const size_t prefix = numbered.size() - holdable.size();
    const size_t dot = holdable.rfind('.');
    std::string_view extension
        = dot == std::string::npos || dot == 0 ? std::string_view() : std::string_view(numbered).substr(prefix + dot);
    const size_t extensionUnits = Units(CharactersIn(extension, codePage, utf8));
    if (!fits(extensionUnits + prefix + 1, extension.size() + prefix + 1))
        extension = {};
    std::string shortened;
    size_t units = 0;
    for (const std::string_view character : characters) {
        if (!fits(units + Units(character) + (extension.empty() ? 0 : extensionUnits),
                shortened.size() + character.size() + extension.size()))
            break;
        shortened.append(character);
        units += Units(character);
    }
    if (extension.empty())
        EndWithoutDotsOrBlanks(shortened);
    return shortened.append(extension);
}

} // namespace

std::string CopyName(int number, std::string_view name, int digits, const CodePage& codePage, bool utf8,
    size_t longestBytes, std::string_view separator)
{
    return HoldableAfter(NumberedName(number, "", digits, separator), name, codePage, utf8, longestBytes);
}

std::string PortableName(std::string_view name, const CodePage& codePage, bool utf8, size_t longestBytes)
{
    return HoldableAfter({}, name, codePage, utf8, longestBytes);
}
