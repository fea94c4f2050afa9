#include "core/DryRunFileServices.h"
#include "core/RenameByPlaylist.h"

#include "tests/support/CaseName.h"
#include "tests/support/SystemFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

struct DryRunCase {
    const char* Says;
    // In the folder; "name/" is a folder, ".name" a hidden file, "name->target" a symlink, "name=file" a
    // second name of a file before it (a hard link).
    Lines Files;
    std::string Playlist;
    NumberingOptions Options = {};
};

class DryRunTest : public testing::TestWithParam<DryRunCase> {};

// The renames the dry run only records must count for every later look-up
// exactly as the real ones do.
TEST_P(DryRunTest, GivesTheRunsLogAndChangesNothing)
{
    TempFolder temp;
    fs::create_directory(temp / "music");
    for (const auto& name : GetParam().Files) {
        if (const size_t arrow = name.find("->"); arrow != std::string::npos)
            MakeSymbolicLink(name.substr(arrow + 2), temp / ("music/" + name.substr(0, arrow)));
        else if (const size_t equals = name.find('='); equals != std::string::npos)
            fs::create_hard_link(
                temp / ("music/" + name.substr(equals + 1)), temp / ("music/" + name.substr(0, equals)));
        else if (name.back() == '/')
            fs::create_directory(temp / ("music/" + name));
        else
            temp.Write("music/" + name, "content of " + name);
        if (name[0] == '.')
            HideFile(temp / ("music/" + name));
    }
    temp.Write("list.m3u", GetParam().Playlist);
    const auto before = temp.Listing();

    DryRunFileServices dryRun(PlatformFileServices());
    StringListLog dryLog, realLog;
    RenameByPlaylist(temp / "list.m3u", temp / "music", dryLog, dryRun, GetParam().Options);
    EXPECT_EQ(temp.Listing(), before);
    RenameByPlaylist(temp / "list.m3u", temp / "music", realLog, PlatformFileServices(), GetParam().Options);
    EXPECT_EQ(dryLog.Lines, realLog.Lines);
    EXPECT_NE(temp.Listing(), before) << "the real run renamed nothing to compare with";
}

INSTANTIATE_TEST_SUITE_P(Renames, DryRunTest, testing::Values(
    DryRunCase{"a file listed twice is renamed once", {"a", "b"}, "a\nb\na\n"},
    DryRunCase{"a file listed by its new name gets a second number", {"a"}, "a\n01 - a\n"},
    DryRunCase{"a name taken before the run is not replaced", {"a", "01 - a", "b"}, "a\nb\n"},
    DryRunCase{"a name that an earlier rename freed can be taken", {"02 - b", "b"}, "02 - b\nb\n"},
    DryRunCase{"hidden files and folders are not found", {".h", "sub/", "a"}, ".h\nsub\na\n"},
    DryRunCase{"a folder in the way of a new name is not replaced", {"a", "01 - a/", "b"}, "a\nb\n"},
    // As a rename by hard link cut off before its unlink leaves it.
    DryRunCase{"a new name that is already the file's own finishes the rename", {"a", "01 - a=a", "b"}, "a\nb\n"},
    DryRunCase{"a renumbering gives numbers up and takes them", {"01 - x", "02 - x", "01 - a", "b"},
        "02 - x\na\n01 - x\nb\n", {FewestDigits, true}},
    DryRunCase{"a renumbering's new name in the way of a later one", {"01 - a", "a", "03 - a"},
        "03 - a\na\n01 - a\n", {3, true}},
    // ext4 and most others take 255 bytes: the name fits, its numbered form not.
    DryRunCase{"a name whose numbered form is too long keeps its number for the next",
        {std::string(251, 'n'), "a"}, std::string(251, 'n') + "\na\n"}),
    CaseName());

// POSIX systems and Wine take a link as what it points to, Windows an NTFS
// one as itself: either way the dry run takes it as the run does.
INSTANTIATE_TEST_SUITE_P(FollowedLinks, DryRunTest, testing::Values(
    DryRunCase{"a link to a file renamed earlier points nowhere", {"a", "l->a", "b"}, "a\nl\nb\n"}), CaseName());

#ifndef _WIN32
// Wine tells only where a link ends, and nothing of one that points nowhere.
INSTANTIATE_TEST_SUITE_P(Links, DryRunTest, testing::Values(
    DryRunCase{"a link to a name given earlier points to that file", {"a", "l->01 - a"}, "a\nl\n"},
    DryRunCase{"a link through a link renamed earlier points nowhere", {"a", "m->a", "l->m"}, "m\nl\n"},
    DryRunCase{"a link that points nowhere takes its name", {"a", "01 - a->nowhere", "b"}, "a\nb\n"}),
    CaseName());
#endif
