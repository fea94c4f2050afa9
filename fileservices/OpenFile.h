#pragma once

#include "fileservices/FileIdentity.h"
#include "fileservices/FileResult.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

// What a file's replacement must know of it: how many names it has, and
// the rights it has; on POSIX systems its mode bits, owner and group, on
// Windows its attributes in Rights.
struct FileFacts {
    uint64_t Links = 1;
    bool ReadOnly = false;
    uint32_t Rights = 0;
    uint32_t Owner = 0;
    uint32_t Group = 0;
};

// A file open for a copy, read or written a piece at a time through the
// caller's buffer, so that a copy takes the same memory for any size; it is
// closed when it goes.
class OpenFile {
public:
    virtual ~OpenFile() = default;

    // Its size in bytes as it is now; nothing where the system can't tell.
    virtual std::optional<unsigned long long> Size() = 0;

    // The identity of the file open, as FolderHold::IdentityOf tells it of
    // a name; nothing where the system can't tell.
    virtual std::optional<FileIdentity> Identity() = 0;

    // The file open is a plain file: no folder, device or pipe, which may
    // read on past any size.
    virtual bool IsPlainFile() = 0;

    // Reads up to the buffer's size into it: the bytes read, 0 at the end.
    virtual FileResult Read(char* buffer, size_t size, size_t& got) = 0;

    // Writes all the bytes, or fails.
    virtual FileResult Write(const char* bytes, size_t size) = 0;

    // Puts everything written onto the device, as a stick pulled afterwards holds it.
    virtual FileResult Flush() = 0;

    // The next read or write begins at the offset from the file's start.
    virtual FileResult Seek(unsigned long long offset) = 0;

    // Cuts the file to the size, or lengthens it with zeros; the next read
    // or write begins where it would have.
    virtual FileResult Truncate(unsigned long long size) = 0;

    // Its names and rights; nothing where the system can't tell.
    virtual std::optional<FileFacts> Facts() = 0;

    // Gives the file the rights of another, and its owner where the system
    // lets this user.
    virtual FileResult TakeRights(const FileFacts& facts) = 0;
};

// A file opened, or why it was not.
struct OpenedFile {
    std::unique_ptr<OpenFile> File; // null when not opened
    FileResult Result;
};
