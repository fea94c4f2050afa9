// Random playlists over random folders, each run checked, log and folder
// alike, against a model of the rules written apart from the program and
// far simpler: every break turned into LF and split, a file name taken after
// the last separator, a folder as a map of names. A dry run over the same
// cases must write the real run's log and change nothing.

#include "core/DryRunFileServices.h"
#include "core/RenameByPlaylist.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <random>

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using Folder = std::map<std::string, std::string>; // name -> content, "<dir>" for a folder, as TempFolder lists it

namespace {

constexpr int Cases = 400;
const std::string Dir = "<dir>";

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The names an entry is looked for under, as the rules state them for the
// names these runs meet: as written, then without the blanks and tabs
// around its line, then with its escapes decoded.
Lines SpellingsOf(const std::string& line)
{
    const auto lastName = [](const std::string& text) { return text.substr(text.find_last_of("\\/:") + 1); };
    const size_t first = line.find_first_not_of(" \t");
    const std::string trimmed = first == std::string::npos ? "" : line.substr(first, line.find_last_not_of(" \t") - first + 1);
    const std::string name = lastName(trimmed);
    std::string decoded;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '%' && i + 2 < name.size() && std::isxdigit(static_cast<unsigned char>(name[i + 1]))
            && std::isxdigit(static_cast<unsigned char>(name[i + 2]))) {
            decoded += static_cast<char>(std::stoi(name.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            decoded += name[i];
        }
    }
    return {lastName(line), name, decoded};
}

// The run as the rules state it, on a folder that is a map.
Lines ModelRun(std::string text, Folder& folder)
{
    text = text.substr(0, text.find('\0'));
    ReplaceAll(text, "\r\n", "\n");
    ReplaceAll(text, "\r", "\n");
    // A break at the very end ends the last line and starts none.
    Lines lines;
    if (!text.empty()) {
        if (text.back() == '\n')
            text.pop_back();
        for (size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
            end = text.find('\n', start);
            lines.push_back(text.substr(start, end - start));
        }
    }

    Lines log;
    int counter = 1;
    for (const auto& line : lines) {
        if (line.empty() || line[0] == '#')
            continue;
        const Lines spellings = SpellingsOf(line);
        // The map holds the folder's own names only, so "." or ".." is never
        // in it; a spelling with a separator names none of them.
        auto file = folder.end();
        for (const std::string& spelling : spellings)
            if (file == folder.end() && spelling.find_first_of("\\/") == std::string::npos)
                if (const auto there = folder.find(spelling); there != folder.end() && there->second != Dir
                    && spelling[0] != '.')
                    file = there;
        const std::string name = file == folder.end() ? spellings[0] : file->first;
        const std::string number = (counter < 10 ? "0" : "") + std::to_string(counter);
        const std::string target = number + " - " + name;
        if (file != folder.end() && !folder.contains(target)) {
            folder[target] = file->second;
            folder.erase(file);
            log.push_back("o -> \"" + name + "\" got index " + number);
            ++counter;
        } else {
            log.push_back("x -> \"" + spellings[0] + "\" could not be found or renamed");
        }
    }
    return log;
}

// Names that meet: numbered ones that block a target, hidden ones, folders,
// blanks, a Latin-1 byte, and pieces with separators in them.
const Lines Names = {"a", "b.mp3", "Song.mp3", " a", "a ", "\xe9.mp3", ".hidden", "sub", "01 - a",
    "01 - b.mp3", "02 - Song.mp3", "03 - a", "#c", "x:y", "y", "a\\b", "My%20Song.mp3", "..", "."};
const Lines Prefixes = {"", "", "", "C:\\Music\\", "D:", "..\\", "sub/", "http://host/", "\\\\server\\share\\",
    "/home/me/Music/", "x/../../", "file:///C:/Music/", "Music/Disc 1\\"};
const Lines Breaks = {"\n", "\r", "\r\n", "\n\r"};

template <class Items>
const auto& Pick(const Items& items, std::mt19937& random)
{
    return items[std::uniform_int_distribution<size_t>(0, items.size() - 1)(random)];
}

std::string RandomLine(std::mt19937& random)
{
    switch (std::uniform_int_distribution(0, 9)(random)) {
    case 0:
        return "#EXTINF:1," + Pick(Names, random);
    case 1:
        return "";
    case 2: {
        std::string junk;
        for (int n = std::uniform_int_distribution(1, 4)(random); n > 0; --n)
            junk += Pick(std::string("ab .\\:/# "), random);
        return junk;
    }
    default:
        return Pick(Prefixes, random) + Pick(Names, random);
    }
}

std::string RandomPlaylist(std::mt19937& random)
{
    std::string playlist;
    for (int n = std::uniform_int_distribution(0, 16)(random); n > 0; --n) {
        playlist += RandomLine(random);
        if (n > 1 || random() % 2)
            playlist += Pick(Breaks, random);
    }
    if (random() % 5 == 0)
        playlist.insert(std::uniform_int_distribution<size_t>(0, playlist.size())(random), std::string("\0a\n", 3));
    return playlist;
}

Folder RandomFolder(std::mt19937& random)
{
    Folder folder;
    for (const auto& name : Names)
        if (name != "." && name != ".." && random() % 2)
            folder[name] = name == "sub" || random() % 8 == 0 ? Dir : "content of " + name;
    return folder;
}

void MakeFolder(const TempFolder& music, const Folder& folder)
{
    for (const auto& [name, content] : folder)
        if (content == Dir)
            fs::create_directory(music / name);
        else
            music.Write(name, content);
}

// Calls check(seed, random) for every seed, or for the one seed that
// QUORVANE_MODEL_SEED names, until one fails.
template <class Check>
void ForEachSeed(Check check)
{
    const char* only = std::getenv("QUORVANE_MODEL_SEED");
    const unsigned first = only ? std::strtoul(only, nullptr, 10) : 1;
    const unsigned last = only ? first : Cases;
    for (unsigned seed = first; seed <= last && !testing::Test::HasFailure(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " (QUORVANE_MODEL_SEED=" + std::to_string(seed) + " repeats it)");
        std::mt19937 random(seed);
        check(random);
    }
}

} // namespace

TEST(RenameModelTest, RandomRunsGiveTheModelsLogAndFolder)
{
    const auto files = CreatePlatformFileServices(CodePage::SingleByte());
    ForEachSeed([&](std::mt19937& random) {
        Folder folder = RandomFolder(random);
        const std::string playlist = RandomPlaylist(random);
        TempFolder music;
        MakeFolder(music, folder);
        TempFolder lists;
        lists.Write("list.m3u", playlist);

        StringListLog log;
        RenameByPlaylist(lists / "list.m3u", music.Path(), log, *files);
        Lines expected = {"Renaming inside \"" + music.Path().string() + "\"", ""};
        for (auto& line : ModelRun(playlist, folder))
            expected.push_back(line);
        EXPECT_EQ(log.Lines, expected) << "playlist " << testing::PrintToString(playlist);
        EXPECT_EQ(music.Listing(), folder) << "playlist " << testing::PrintToString(playlist);
    });
}

TEST(RenameModelTest, RandomDryRunsGiveTheRunsLogAndChangeNothing)
{
    const auto files = CreatePlatformFileServices(CodePage::SingleByte());
    ForEachSeed([&](std::mt19937& random) {
        const Folder folder = RandomFolder(random);
        const std::string playlist = RandomPlaylist(random);
        TempFolder music;
        MakeFolder(music, folder);
        TempFolder lists;
        lists.Write("list.m3u", playlist);

        StringListLog dryLog, realLog;
        DryRunFileServices dryRun(*files);
        RenameByPlaylist(lists / "list.m3u", music.Path(), dryLog, dryRun);
        EXPECT_EQ(music.Listing(), folder) << "playlist " << testing::PrintToString(playlist);
        RenameByPlaylist(lists / "list.m3u", music.Path(), realLog, *files);
        EXPECT_EQ(dryLog.Lines, realLog.Lines) << "playlist " << testing::PrintToString(playlist);
    });
}
