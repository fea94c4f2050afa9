#pragma once

#include <string>
#include <vector>

// The names in a folder of an exFAT image ("" for its root, "/" between
// folders), in the order their entries stand in the folder, read from the
// image itself: exfat-fuse lists a folder in an order of its own.
std::vector<std::string> ExfatNames(const std::string& image, const std::string& folder);
