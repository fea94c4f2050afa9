#pragma once

// What the run and undo fuzzers share: the code page an input picks, and
// the checks of a scratch folder against how its files started.

#include "core/IndexText.h"
#include "fileservices/AnsiText.h"
#include "fileservices/FileServices.h"

#include "fuzz/Check.h"
#include "tests/support/NumberedNames.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The file services in the code page the input's first byte picks. Windows
// reads paths in its own code page alone.
inline FileServices& FileServicesFor(uint8_t firstByte)
{
#ifdef _WIN32
    static const std::unique_ptr<FileServices> services[] = {CreatePlatformFileServices(SystemCodePage())};
#else
    static const std::unique_ptr<FileServices> services[] = {CreatePlatformFileServices(CodePage::SingleByte()),
        CreatePlatformFileServices(CodePage::ShiftJis()), CreatePlatformFileServices(CodePage::Gbk()),
        CreatePlatformFileServices(CodePage::Uhc()), CreatePlatformFileServices(CodePage::Big5())};
#endif
    return *services[firstByte % std::size(services)];
}

// A name of the scratch folder, which is ASCII, as the system compares it:
// Windows takes either letter case for one, and a run there gives a file
// the letters its entry writes.
inline std::string InOneCase(std::string name)
{
#ifdef _WIN32
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
#endif
    return name;
}

// Which way numbers went: only put in front, only taken away, or changed
// in any way, the name after them staying.
enum class Numbers { Gained, Lost, Changed };

// What a scratch folder's entry holds: a file's content, or a link's target
// after "-> ", as the starting files give them.
inline std::string ContentOf(const std::filesystem::directory_entry& entry)
{
    return entry.is_symlink() ? "-> " + std::filesystem::read_symlink(entry.path()).string()
                              : TempFolder::Read(entry.path());
}

// How many numbers the name gained on its way from the name it had, or
// lost; -1 for neither. A change of any kind counts none.
inline int NumbersMoved(std::string_view name, std::string_view was, Numbers way)
{
    return way == Numbers::Changed ? 0 : way == Numbers::Gained ? NumbersGained(name, was) : NumbersGained(was, name);
}

// Every file that started in the folder (relative path -> content; one
// content under several paths is one file under several names, hard links)
// is there, with its content, in its folder, under no more names than it
// had, each changed only by numbers that went the one way from the nearest
// of its names. Returns how many did, when they went one.
inline int CountNumbers(const std::filesystem::path& music, const std::map<std::string, std::string>& startingFiles,
    Numbers way)
{
    std::map<std::string, std::vector<std::filesystem::path>> namesOf;
    for (const auto& [path, content] : startingFiles)
        namesOf[content].push_back(path);
    std::map<std::string, size_t> seen;
    int numbers = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(music)) {
        if (entry.is_directory() && !entry.is_symlink())
            continue;
        Check(entry.is_symlink() || entry.is_regular_file(), "only plain files and links are in the folder");
        const std::string content = ContentOf(entry);
        Check(namesOf.contains(content), "every file keeps its content");
        const std::string name = InOneCase(entry.path().filename().string());
        const auto numbersFrom = [&name, way](const std::filesystem::path& was) {
            const int moved = NumbersMoved(name, InOneCase(was.filename().string()), way);
            return moved < 0 ? INT_MAX : moved;
        };
        const std::filesystem::path was = *std::ranges::min_element(namesOf[content], {}, numbersFrom);
        Check(entry.path().parent_path() == (music / was).parent_path(), "a file stays in its folder");
        const std::string wasName = InOneCase(was.filename().string());
        if (way == Numbers::Changed) {
            Check(name.substr(NumberPrefixLength(name)) == wasName.substr(NumberPrefixLength(wasName)),
                "a name changes only in its numbers");
        } else {
            const int changed = NumbersMoved(name, wasName, way);
            Check(changed >= 0, way == Numbers::Gained ? "a name only gains numbers" : "a name only loses numbers");
            numbers += changed;
        }
        ++seen[content];
    }
    Check(seen.size() == namesOf.size(), "no file is lost");
    for (const auto& [content, count] : seen)
        Check(count <= namesOf[content].size(), "no file is there under more names than it had");
    return numbers;
}

// How many names of the files that started in the folder are gone: a
// rename onto another name of the file's own finishes by removing its old one.
inline int NamesGone(const std::filesystem::path& music, const std::map<std::string, std::string>& startingFiles)
{
    int names = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(music))
        names += !entry.is_directory() || entry.is_symlink();
    return static_cast<int>(startingFiles.size()) - names;
}

// Every file beside the folder in the scratch folder, by name, with its
// content: what a run in the folder must leave as it was.
inline std::map<std::string, std::string> Beside(const TempFolder& scratch, const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.Path()))
        if (entry.path().filename() != folder)
            files[entry.path().filename().string()] = TempFolder::Read(entry.path());
    return files;
}
