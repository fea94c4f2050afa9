#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

// Names a row of a case table after its "Says" sentence, so that a failure
// reads as the sentence: "a lone CR ends a line" becomes ALoneCREndsALine.
struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const
    {
        std::string name;
        bool upper = true;
        for (const char* c = info.param.Says; *c; ++c) {
            if (std::isalnum(static_cast<unsigned char>(*c))) {
                name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
                upper = false;
            } else {
                upper = true;
            }
        }
        return name;
    }
};

// Shows a row as its sentence too, in failure messages and test listings.
template <class Case>
    requires requires(const Case& row) { row.Says; }
void PrintTo(const Case& row, std::ostream* out)
{
    *out << row.Says;
}
