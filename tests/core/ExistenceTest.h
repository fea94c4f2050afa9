#pragma once

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

// One thing in the chosen folder, one entry naming it, and whether the run
// finds and renames it. Every platform runs the shared rows; rows for what
// exists on one platform only are instantiated in that platform's file.
struct ExistenceCase {
    enum Outcome { Found, NotFound, FoundWhereCaseIgnored };

    const char* Says;
    void (*Make)(const TempFolder& temp, const std::string& name); // name is "music/" + File
    std::string File;
    std::string Entry;
    Outcome Expect;
};

class ExistenceTest : public testing::TestWithParam<ExistenceCase> {};

inline void MakeFile(const TempFolder& temp, const std::string& name) { temp.Write(name, "content"); }
