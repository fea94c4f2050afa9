/*
 * Makes the track names, the two playlists and the folder of small files that a run renames, and
 * undoes the run. Files, playlists and expected targets come from one list of names, so they agree
 * by index. After each run Reset must restore the old names before the next can start.
 */
#include "bench/Scratch.h"

#include "core/IndexText.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>

namespace fs = std::filesystem;

std::vector<std::string> TrackNames(int n)
{
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(n));
    char name[64];
    for (int i = 1; i <= n; ++i) {
        // Zero padding keeps names equally long up to 9999999 tracks, so a playlist's size grows
        // evenly with n.
        std::snprintf(name, sizeof name, "Artist - Title %07d.mp3", i);
        names.emplace_back(name);
    }
    return names;
}

std::string PlaylistOf(const std::vector<std::string>& names)
{
    // These 9 bytes are the 9 that PlaylistOfSize subtracts to get one entry's size; change both
    // together.
    std::string text = "#EXTM3U\r\n";
    for (const auto& name : names) {
        text += "#EXTINF:215," + name.substr(0, name.size() - 4) + "\r\n";
        text += "C:\\Music\\Album\\" + name + "\r\n";
    }
    return text;
}

std::string AddressPlaylistOf(const std::vector<std::string>& names)
{
    std::string text = "#EXTM3U\n";
    for (const auto& name : names) {
        text += "#EXTINF:215," + name.substr(0, name.size() - 4) + "\n";
        text += "file:///home/me/Music/Album/";
        for (const char c : name)
            text += c == ' ' ? std::string("%20") : std::string(1, c);
        text += "\n";
    }
    return text;
}

Library::Library(const fs::path& root, int n) : Scratch(root), Tracks(TrackNames(n))
{
    fs::create_directory(Folder());
    for (size_t i = 0; i < Tracks.size(); ++i)
        Scratch.Write("files/" + Tracks[i], "ID3");
    Scratch.Write("list.m3u", PlaylistOf(Tracks));
    Scratch.Write("addresses.m3u", AddressPlaylistOf(Tracks));
}

std::string Library::Source(size_t i) const
{
    return Folder() + "/" + Tracks[i];
}

std::string Library::TargetName(size_t i) const
{
    // As the run numbers by default: with the digits of the count.
    const int digits = std::max(FewestDigits, static_cast<int>(std::to_string(Tracks.size()).size()));
    // Tracks count from 1, indexes from 0: with 1000 tracks, index 0 gets number 1 in at least
    // four digits.
    return NumberedName(static_cast<int>(i) + 1, Tracks[i], digits);
}

std::string Library::Target(size_t i) const
{
    return Folder() + "/" + TargetName(i);
}

void Library::Reset() const
{
    // Stops at the first failure, leaving later tracks numbered.
    for (size_t i = 0; i < Tracks.size(); ++i)
        if (renameat2(AT_FDCWD, Target(i).c_str(), AT_FDCWD, Source(i).c_str(), RENAME_NOREPLACE) != 0)
            throw std::runtime_error("\"" + Tracks[i] + "\" did not get its number");
}
