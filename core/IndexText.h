#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

// What stands between a file's number and its name: "01 - Song.mp3".
inline constexpr std::string_view NumberSeparator = " - ";

// The longest separator in bytes that a run takes in its place.
inline constexpr size_t LongestSeparator = 16;

// Why a text can't stand between the numbers and the names, as bytes of
// UTF-8 text: a digit at either end would join the number, and a name must
// hold the rest on every system. Empty when it can.
std::string SeparatorFault(std::string_view separator);

// The digits of a number: never fewer than the fewest, nor more than the
// most, which an int still holds. A run gives and the undo reads only these.
inline constexpr int FewestDigits = 2;
inline constexpr int MostDigits = 9;

// Numbers without padding, given only when asked for: past 9 they no longer
// sort by name, so a log names what each became (IsDefaultForm) and only
// such a line is read back with one digit.
inline constexpr int OneDigit = 1;

// The first number a run gives unless told otherwise.
inline constexpr int FirstNumber = 1;

// The highest number a run gives, the most its undo reads: the last of
// MostDigits digits. An entry past it gets none.
inline constexpr int HighestNumber = [] {
    int highest = 0;
    for (int digit = 0; digit < MostDigits; ++digit)
        highest = highest * 10 + 9;
    return highest;
}();

// The digits of a count of entries as numbers show it: within the fewest
// and the most.
int DigitsOfCount(size_t count);

// Stands for the digits of a playlist's count of entries, within the
// fewest and the most, so that the last number has no more digits than the
// first and the files sort by their numbers by name too.
inline constexpr int DigitsOfTheCount = 0;

// The digits of the window's numbers, and of the command's unless told
// otherwise.
inline constexpr int DefaultDigits = DigitsOfTheCount;

// A track number as the new names and the log show it: at least `digits`
// digits, zeros for anything below zero.
std::string IndexText(int n, int digits = FewestDigits);

// The name a file gets with its number: "01 - Song.mp3", or "01. Song.mp3"
// with the separator ". ".
std::string NumberedName(int index, std::string_view name, int digits = FewestDigits,
    std::string_view separator = NumberSeparator);

// The same, written over `numbered`, whose room is kept for the next.
void WriteNumberedName(std::string& numbered, int index, std::string_view name, int digits = FewestDigits,
    std::string_view separator = NumberSeparator);

// Numbers of these digits and this separator are those a run of the window
// gives, which its log's lines name by the number alone.
bool IsDefaultForm(int digits, std::string_view separator);

// How many bytes of the name are the numbers that runs put in front of it,
// each of at least the fewest digits and then the separator: 5 for "03 - Song.mp3", 10
// for "01 - 03 - Song.mp3", 0 for "1984.mp3". A name is never all numbers:
// "01 - " is itself the name after the numbers of "02 - 01 - ". With another
// separator, each number may be followed by either, the longer first where
// both are: 9 for "01. 03 - Song.mp3" with ". ".
size_t NumberPrefixLength(std::string_view name, std::string_view separator = NumberSeparator, int fewest = FewestDigits);

// How a run gives its numbers: their fewest digits, and what follows them.
struct NumberForm {
    int Digits = FewestDigits;
    std::string_view Separator = NumberSeparator;

    bool IsDefault() const { return IsDefaultForm(Digits, Separator); }
    // The numbers that a run of the window's form or of this one put in front of a name.
    size_t PrefixLength(std::string_view name) const
    {
        return NumberPrefixLength(name, Separator, std::min(Digits, FewestDigits));
    }
};
