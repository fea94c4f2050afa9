#pragma once

#include "tests/support/TempFolder.h"

#include <filesystem>
#include <string>
#include <vector>

// The names a playlist of n entries lists, in playlist order.
std::vector<std::string> TrackNames(int n);

// An M3U playlist of these names as a player writes it: a header, an
// "#EXTINF" line before each entry, Windows paths, CR LF line breaks.
std::string PlaylistOf(const std::vector<std::string>& names);

// The same as a Linux player writes it: file addresses, whose blanks are
// escapes ("%20"), LF line breaks. The run finds none of its entries as
// written, each only with its escapes decoded.
std::string AddressPlaylistOf(const std::vector<std::string>& names);

// A folder of n small files and the playlists that list them all.
class Library {
public:
    Library(const std::filesystem::path& root, int n);

    std::string Playlist() const { return (Scratch.Path() / "list.m3u").string(); }
    std::string AddressPlaylist() const { return (Scratch.Path() / "addresses.m3u").string(); }
    std::string Folder() const { return (Scratch.Path() / "files").string(); }
    const std::vector<std::string>& Names() const { return Tracks; }

    // Track i's name once it got its number, and its paths before and after.
    std::string TargetName(size_t i) const;
    std::string Source(size_t i) const;
    std::string Target(size_t i) const;

    // Gives every track its old name back. Throws unless each one carried
    // its number, so that a contender that numbered wrongly is caught.
    void Reset() const;

private:
    TempFolder Scratch;
    std::vector<std::string> Tracks;
};
