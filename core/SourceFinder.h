#pragma once

#include "core/EntryFinder.h"
#include "core/Playlist.h"
#include "core/RunReasons.h"
#include "core/Spellings.h"
#include "core/ToolsUnt.h"
#include "fileservices/CodePage.h"
#include "fileservices/FileIdentity.h"
#include "fileservices/FileServices.h"
#include "fileservices/PathNames.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// An entry's file, as the copy found it: its folder and its name, with its
// size and its identity when it was found; or why it was not.
struct Source {
    std::string Folder; // the folder of its path, with its separator; none in the folder named
    std::string Name;   // its name there, as the log shows it
    std::optional<unsigned long long> Size;
    std::optional<FileIdentity> File;
    EntryReason Missing;
};

// Finds each entry's file, in the folder or by its path.
class SourceFinder {
public:
    // Relative paths start from relativeTo where it is given, else from the
    // playlist's own folder.
    SourceFinder(FileServices& files, const std::string& playlistPath, FolderHold* folder, Spellings& names,
        const std::optional<std::string>& relativeTo = std::nullopt)
        : Files(files), Code(files.AnsiCodePage()), Names(names), Finder(names, Code), Folder(folder),
          PathsFolder(relativeTo        ? AddBackslash(*relativeTo, Code)
                  : playlistPath == "-" ? std::string()
                                        : std::string(FolderOf(playlistPath, Code)))
    {
    }

    const CodePage& TextCodePage() const { return Finder.TextCodePage(); }

    Source Find(const Entry& entry);

    // Opens a source found, to read it, where it is still the very file
    // found, a plain file of the size found; or says why not. Only the size
    // and the identity are kept from finding, as thousands of open files
    // would run out of descriptors.
    std::unique_ptr<OpenFile> Open(const Source& source, EntryReason& why);

    // The entry's path as a player reads it: a "file:" address, or its
    // line in the system's code page, from the playlist's folder unless it
    // is absolute; none, and why, where it names no file, or a stream.
    std::optional<std::string> PathOf(const Entry& entry, EntryReason& why);

private:
    OpenedFile OpenAt(const Source& source);

    FileServices& Files;
    const CodePage& Code;
    Spellings& Names;
    EntryFinder Finder;
    FolderHold* const Folder;
    const std::string PathsFolder; // with its separator, or empty for the current folder
};
