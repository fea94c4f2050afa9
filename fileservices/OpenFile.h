#pragma once

#include "fileservices/FileIdentity.h"
#include "fileservices/FileResult.h"

#include <cstddef>
#include <memory>
#include <optional>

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
};

// A file opened, or why it was not.
struct OpenedFile {
    std::unique_ptr<OpenFile> File; // null when not opened
    FileResult Result;
};
