#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// Another program holds the playlist open in some way: the run either reads
// it or stops with the system's reason. Each platform's file instantiates
// the ways that its programs hold a file.
struct HoldCase {
    const char* Says;
    std::function<std::shared_ptr<void>(const std::string& path)> Hold; // null when it could not
    bool Blocks;
};

class PlaylistHoldTest : public testing::TestWithParam<HoldCase> {};
