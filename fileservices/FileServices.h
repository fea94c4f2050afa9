#pragma once

#include "fileservices/CodePage.h"
#include "fileservices/FileOpenError.h"
#include "fileservices/FileResult.h"
#include "fileservices/FolderHold.h"
#include "fileservices/TextAssembly.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

// The file operations on whole paths that the run, the undo and the copy
// need; what they do with the names inside a folder, its hold does. Paths
// are 8-bit strings in Windows form ("\" between folders), passed on
// exactly as given.
class FileServices {
public:
    virtual ~FileServices() = default;

    // Something exists at the path and it is not a folder.
    virtual bool IsExistingNonFolder(const std::string& path) = 0;

    // The path names an existing folder.
    virtual bool IsFolder(const std::string& path) = 0;

    // Holds the folder that `prefix` names: the folder's path with "\" added
    // (AddBackslash), or empty for the current folder. Null when no folder
    // is there any more.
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

    // Where a symbolic link at the path points, for services that take a
    // link as the file it points to: a relative target follows the link's
    // folder as the path spells it. Nothing for anything else.
    virtual std::optional<std::string> LinkTarget(const std::string& path) = 0;

    virtual const CodePage& AnsiCodePage() = 0;

    // A key that two paths share exactly where the file system takes them
    // for one: the path itself on POSIX systems, its letters in one case on
    // Windows, which ignores their case.
    virtual std::string NameKey(const std::string& path) = 0;

    // Makes a folder, only where nothing has the name yet (Taken otherwise);
    // its parent must be there.
    virtual FileResult MakeFolder(const std::string& path) = 0;

    // Removes a folder that is empty; refused where it holds anything.
    virtual FileResult RemoveEmptyFolder(const std::string& path) = 0;

    // Something exists at the path, folder or not.
    bool Exists(const std::string& path) { return IsExistingNonFolder(path) || IsFolder(path); }
};

// The file services of the system the program runs on, reading paths in
// the system's text (AnsiText.h).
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
