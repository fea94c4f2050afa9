#pragma once

#include "fileservices/CodePage.h"
#include "fileservices/TextAssembly.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
#include <utility>

// The playlist exists but can't be opened for reading.
class FileOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A run's hold on its folder, taken right after the folder's check and kept
// to the run's end: while it lives, the paths directly inside the folder
// reach the very folder that was checked. It goes before the file services
// that gave it.
class FolderHold {
public:
    explicit FolderHold(std::string prefix) : HeldPrefix(std::move(prefix)) {}
    virtual ~FolderHold() = default;

    // The prefix the folder was held by, on which the paths inside it are built.
    const std::string& Prefix() const { return HeldPrefix; }

    // The length, in bytes, of the longest file name that the folder's file
    // system takes: a longer name can't be there.
    virtual size_t LongestNameInBytes() const = 0;

    // The names of the folder's entries, but "." and "..", as the system
    // lists them; none where it can't.
    virtual std::vector<std::string> Names() const = 0;

private:
    const std::string HeldPrefix;
};

// What a rename did, and why it did not.
struct RenameResult {
    enum class Outcome {
        Renamed,
        Taken,   // the new name names something already, which stays
        Refused, // by the system, for the reason it gave
    };
    Outcome Done = Outcome::Renamed;
    std::string Reason; // the system's own words, when refused

    // Refused for the system's reason, which loses its trailing blanks,
    // control characters and periods, as OpenErrorText shows it.
    static RenameResult RefusedFor(std::string reason);

    // Refused as the system refuses to rename what is not there.
    static RenameResult NoSuchFile();

    explicit operator bool() const { return Done == Outcome::Renamed; }
};

// What tells a file from every other on its system, whatever its names: the
// device and the inode number on POSIX systems; on Windows the volume's
// serial number and the file's index there.
struct FileIdentity {
    uint64_t Device = 0;
    uint64_t Number = 0;

    bool operator==(const FileIdentity&) const = default;
};

// What a call that makes, reads, writes, flushes or removes a file did, and
// why it did not.
struct FileResult {
    enum class Outcome {
        Done,
        Taken,   // the name to make names something already, which stays
        Refused, // by the system, for the reason it gave
    };
    Outcome Done = Outcome::Done;
    std::string Reason; // the system's own words, when refused

    // Refused for the system's reason, trimmed as RenameResult::RefusedFor trims it.
    static FileResult RefusedFor(std::string reason);

    explicit operator bool() const { return Done == Outcome::Done; }
};

// A file open for a copy, read or written a piece at a time through the
// caller's buffer, so that a copy takes the same memory for any size; it is
// closed when it goes.
class OpenFile {
public:
    virtual ~OpenFile() = default;

    // Its size in bytes as it is now; nothing where the system can't tell.
    virtual std::optional<unsigned long long> Size() = 0;

    // Reads up to the buffer's size into it: the bytes read, 0 at the end.
    virtual FileResult Read(char* buffer, size_t size, size_t& got) = 0;

    // Writes all the bytes, or fails.
    virtual FileResult Write(const char* bytes, size_t size) = 0;

    // Puts everything written onto the device, as a stick pulled afterwards holds it.
    virtual FileResult Flush() = 0;
};

// A file opened, or why it was not.
struct OpenedFile {
    std::unique_ptr<OpenFile> File; // null when not opened
    FileResult Result;
};

// The few file operations the renaming run needs. Paths are 8-bit strings
// in Windows form ("\" between folders), passed on exactly as given.
class FileServices {
public:
    virtual ~FileServices() = default;

    // Something exists at the path and it is not a folder.
    virtual bool IsExistingNonFolder(const std::string& path) = 0;

    // The path names an existing folder.
    virtual bool IsFolder(const std::string& path) = 0;

    // Holds the folder that `prefix` names: the folder's path with "\" added,
    // as the run's paths begin. Null when no folder is there any more.
    virtual std::unique_ptr<FolderHold> HoldFolder(const std::string& prefix) = 0;

    // The text: the contents up to the size found at opening or up to the
    // first zero byte, where the text ends; on POSIX a file of the system's
    // own that says it has no size (/proc's) is read to its end. Other
    // readers may go on reading meanwhile; writers are kept out. A file that
    // gives less than its size loses its last line, which may be cut. Throws
    // FileOpenError when the file can't be opened or read, or its text does
    // not fit in memory.
    std::string ReadWholeFile(const std::string& path, EndingZero zero = EndingZero::Dropped)
    {
        return std::move(*OpenText(path, zero)).Whole();
    }

    // The same text as it comes, piece by piece; throws FileOpenError when
    // the file can't be opened, and its pieces when it can't be read on.
    virtual std::unique_ptr<TextPieces> OpenText(const std::string& path, EndingZero zero = EndingZero::Dropped) = 0;

    // A plain file exists at the path that is neither hidden, nor a system
    // file, nor a folder.
    virtual bool IsVisibleFile(const std::string& path) = 0;

    // Where a symbolic link at the path points, for services that take a
    // link as the file it points to: a relative target follows the link's
    // folder as the path spells it. Nothing for anything else.
    virtual std::optional<std::string> LinkTarget(const std::string& path) = 0;

    // Renames a file; fails rather than replace anything at the new path.
    // A new path that already names the very file (AreOneFile) finishes
    // that rename: only the old name goes.
    virtual RenameResult RenameFile(const std::string& from, const std::string& to) = 0;

    // Both paths are names of one file that has more than one name, as a
    // rename by hard link cut off before its unlink leaves it.
    virtual bool AreOneFile(const std::string& a, const std::string& b) = 0;

    // The identity of what the path names, a link itself and not its file,
    // as a rename moves it and keeps it; nothing where nothing is there.
    virtual std::optional<FileIdentity> IdentityOf(const std::string& path) = 0;

    virtual const CodePage& AnsiCodePage() = 0;

    // A key that two paths share exactly where the file system takes them
    // for one: the path itself on POSIX systems, its letters in one case on
    // Windows, which ignores their case.
    virtual std::string NameKey(const std::string& path) = 0;

    // Opens a file to read it, and no further; others may read it meanwhile.
    virtual OpenedFile OpenToRead(const std::string& path) = 0;

    // Makes a new empty file to write, only where nothing has the name yet
    // (Taken otherwise): nothing is ever written over.
    virtual OpenedFile CreateNewFile(const std::string& path) = 0;

    // Removes a file.
    virtual FileResult RemoveFile(const std::string& path) = 0;

    // Makes a folder, only where nothing has the name yet (Taken otherwise);
    // its parent must be there.
    virtual FileResult MakeFolder(const std::string& path) = 0;

    // Puts the folder's entries, and what its file system holds of files
    // written before, onto the device.
    virtual FileResult FlushFolder(const std::string& path) = 0;

    // Something exists at the path, folder or not.
    bool Exists(const std::string& path) { return IsExistingNonFolder(path) || IsFolder(path); }
};

// The file services of the system the program runs on, reading paths in
// the system's ANSI code page.
FileServices& PlatformFileServices();

// How the services read a text that has no size and may never end: a
// pipe's or a character device's. A block device ends, and is read to its end.
enum class SizelessText {
    Empty,   // as empty, so that one named by mistake can't hold the window up
    ToItsEnd // to its end, as a script's pipe feeds a command
};

// The same services reading paths in the given code page.
std::unique_ptr<FileServices> CreatePlatformFileServices(const CodePage& ansi,
    SizelessText sizeless = SizelessText::Empty);

// The text on the process's standard input, to its end, as OpenText reads
// a pipe's. Its pieces throw FileOpenError when it can't be read.
std::unique_ptr<TextPieces> StandardInputText(EndingZero zero = EndingZero::Dropped);

// The text of a FileOpenError: the absolute path and the system's reason,
// which loses its trailing blanks, control characters and periods.
std::string OpenErrorText(const std::string& absolutePath, std::string reason);

// The text of a FileOpenError for standard input, with the system's reason.
std::string StandardInputErrorText(std::string reason);

// The absolute path of what the path names from the current folder, as the
// system resolves it, so that it names the same from any folder. Nothing
// when the system can't tell, or when that path can't be written in Windows
// form here (a POSIX folder whose name holds a "\").
std::optional<std::string> AbsolutePath(const std::string& path, const CodePage& ansi);

// The length, in bytes, of the longest path the system takes: a longer one
// names nothing.
size_t LongestPathInBytes();

// The path names the same from any current folder: one that begins with a
// separator on POSIX systems; a drive's "C:\..." or a share's "\\server\..."
// on Windows.
bool IsAbsolutePath(std::string_view path);
