#pragma once

#include "core/IndexText.h"
#include "fileservices/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The name a file's copy gets: its number, the separator and its name, as FAT, exFAT and
// Windows hold it wherever the copy goes, since a mount need not say what
// it is: "_" for each character none of them takes, and for each dot or
// blank at its end; shortened to 255 UTF-16 units and to the target's
// longest name in bytes (FolderHold::LongestNameInBytes), its extension
// kept. Where the system's text is UTF-8 (utf8), "_" stands too for each
// sequence that is not UTF-8, one for each maximal subpart.
std::string CopyName(int number, std::string_view name, int digits, const CodePage& codePage, bool utf8,
    size_t longestBytes = SIZE_MAX, std::string_view separator = NumberSeparator);

// A name as CopyName makes it holdable, without a number.
std::string PortableName(std::string_view name, const CodePage& codePage, bool utf8, size_t longestBytes = SIZE_MAX);
