#pragma once

#include <filesystem>
#include <map>
#include <string>

// A fresh folder under the system's temporary folder, or under another,
// removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    explicit TempFolder(const std::filesystem::path& parent);
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& Path() const { return Root; }
    // Names and the paths made of them are 8-bit strings in the ANSI code
    // page, as the program's are; "/" separates folders in a name.
    std::string operator/(const std::string& name) const;

    // Writes a file (and any missing folders above it) with these bytes.
    void Write(const std::string& name, const std::string& bytes) const;
    static std::string Read(const std::filesystem::path& file);

    // Whether the file system here finds a name in other letters' case.
    bool IgnoresLetterCase() const;

    // Every plain file and symlink below the folder, by relative path with
    // "/" between folders, with its content; a folder shows as "<dir>", a
    // symlink as "-> target".
    std::map<std::string, std::string> Listing() const;

private:
    std::filesystem::path Root;
};
