#pragma once

#include "fileservices/OpenFile.h"

#include <taglib/tiostream.h>

#include <string>
#include <vector>

// "class OpenFile" where TagLib's headers came first: on Windows they bring
// windows.h, whose function OpenFile hides the type's plain name.

// TagLib's stream over a file the held folder opened, so that TagLib opens
// no path itself. It begins at an offset into the file, which TagLib never
// sees: every offset and length TagLib knows counts from there. TagLib's
// calls return nothing: the first failure is kept for the caller to ask
// about once TagLib is done.
class FileStream final : public TagLib::IOStream {
public:
    // TagLib reads from the start without seeking there first.
    FileStream(class OpenFile& file, std::string name, bool readOnly, unsigned long long start)
        : File(file), Name(std::move(name)), ReadOnly(readOnly), Start(start)
    {
        SeekFile(0);
    }

    TagLib::FileName name() const override { return Name.c_str(); }
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector& data) override;
    void insert(const TagLib::ByteVector& data, unsigned long start = 0, unsigned long replace = 0) override;
    void removeBlock(unsigned long start = 0, unsigned long length = 0) override;
    bool readOnly() const override { return ReadOnly; }
    bool isOpen() const override { return true; }
    void seek(long offset, Position p = Beginning) override;
    long tell() const override { return static_cast<long>(At); }
    long length() override;
    void truncate(long length) override;

    // The first call that failed, or Done.
    const FileResult& Failure() const { return First; }

private:
    // Keeps the result where it is the first failure: all went well so far.
    bool Ok(FileResult result);
    // Seeks the file to the offset from the stream's start.
    bool SeekFile(unsigned long long offset);
    // Moves the bytes from `from` to the end so that they begin at `to`, a
    // piece at a time, in the order that never writes over bytes still to move.
    void MoveTail(unsigned long long from, unsigned long long to);

    class OpenFile& File;
    const std::string Name;
    const bool ReadOnly;
    const unsigned long long Start;
    unsigned long long At = 0;
    FileResult First;
    std::vector<char> Piece;
};
