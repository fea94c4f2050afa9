#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The fewest digits a number has: the window's, and the command's unless
// told otherwise.
inline constexpr int FewestDigits = 2;

// A track number as the new names and the log show it: at least `digits`
// digits, zeros for anything below zero.
std::string IndexText(int n, int digits = FewestDigits);

// The name a file gets with its number: "01 - Song.mp3".
std::string NumberedName(int index, std::string_view name, int digits = FewestDigits);

// How many bytes of the name are the numbers that runs put in front of it,
// each of at least two digits and then " - ": 5 for "03 - Song.mp3", 10
// for "01 - 03 - Song.mp3", 0 for "1984.mp3". A name is never all numbers:
// "01 - " is itself the name after the numbers of "02 - 01 - ".
size_t NumbersSize(std::string_view name);
