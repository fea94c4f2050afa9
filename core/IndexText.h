#pragma once

#include <string>
#include <string_view>

// A track number as the new names and the log show it: at least two digits,
// "00" for anything below zero.
std::string IndexText(int n);

// The name a file gets with its number: "01 - Song.mp3".
std::string NumberedName(int index, std::string_view name);
