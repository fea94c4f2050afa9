/*
 * Carries TagLib's reads, writes, seeks and resizes over to an open file, with offsets shifted by
 * the stream's start. Reads and writes go wherever the file itself stands, so At has to be kept in
 * step with it. Failures gather in First through Ok, and inserting or removing bytes is built from
 * MoveTail, truncate, seek and writeBlock.
 */
#include "tags/FileStream.h"

#include <algorithm>

namespace {

// The piece a file's bytes are moved by, as a copy of a file takes them.
constexpr unsigned long long PieceSize = 1 << 20;

} // namespace

bool FileStream::Ok(FileResult result)
{
    if (!result && First)
        First = std::move(result);
    // Answers for the whole stream, not this call: after one failure a good read yields false too,
    // and readBlock returns an empty block.
    return static_cast<bool>(First);
}

bool FileStream::SeekFile(unsigned long long offset) { return Ok(File.Seek(Start + offset)); }

TagLib::ByteVector FileStream::readBlock(unsigned long length)
{
    TagLib::ByteVector block(static_cast<unsigned int>(length), 0);
    size_t got = 0;
    // A read may give fewer bytes than asked, so it is repeated until the block is full or the
    // file ends.
    while (got < length) {
        size_t read = 0;
        if (!Ok(File.Read(block.data() + got, length - got, read)) || read == 0)
            break;
        got += read;
    }
    At += got;
    block.resize(static_cast<unsigned int>(got));
    return block;
}

void FileStream::writeBlock(const TagLib::ByteVector& data)
{
    if (ReadOnly)
        return;
    if (Ok(File.Write(data.data(), data.size())))
        At += data.size();
}

void FileStream::seek(long offset, Position p)
{
    long long base = 0;
    if (p == Current)
        base = static_cast<long long>(At);
    else if (p == End)
        base = length();
    const long long to = std::max(0LL, base + offset);
    if (SeekFile(static_cast<unsigned long long>(to)))
        At = static_cast<unsigned long long>(to);
}

long FileStream::length()
{
    const auto size = File.Size();
    if (!size)
        Ok(FileResult::RefusedFor("The file's size is unknown"));
    return static_cast<long>(size.value_or(Start) - Start);
}

void FileStream::truncate(long length)
{
    if (!ReadOnly)
        Ok(File.Truncate(Start + static_cast<unsigned long long>(length)));
}

void FileStream::MoveTail(unsigned long long from, unsigned long long to)
{
    const unsigned long long end = static_cast<unsigned long long>(length());
    if (from >= end || from == to)
        return;
    Piece.resize(static_cast<size_t>(std::min(PieceSize, end - from)));
    // Forward the last piece goes first, backward the first.
    const bool forward = to > from;
    // With a tail of 2.5 MiB, forward pieces start at 1.5, 0.5 and 0 MiB into it, backward ones at
    // 0, 1 and 2.
    unsigned long long left = end - from;
    while (left > 0 && First) {
        const unsigned long long size = std::min<unsigned long long>(Piece.size(), left);
        const unsigned long long offset = forward ? from + left - size : end - left;
        size_t got = 0;
        if (SeekFile(offset) && Ok(File.Read(Piece.data(), static_cast<size_t>(size), got)) && got != size)
            Ok(FileResult::RefusedFor("The file ended early"));
        if (First && SeekFile(offset - from + to))
            Ok(File.Write(Piece.data(), static_cast<size_t>(size)));
        left -= size;
    }
}

void FileStream::insert(const TagLib::ByteVector& data, unsigned long start, unsigned long replace)
{
    if (ReadOnly)
        return;
    const unsigned long long end = static_cast<unsigned long long>(length());
    // Replacing 20 bytes at 10 with 5 in a file of 100 moves bytes 30 to 100 down to 15 and cuts
    // the file to 85.
    const unsigned long long after = std::min<unsigned long long>(start + replace, end);
    MoveTail(after, start + data.size());
    if (data.size() < after - start)
        truncate(static_cast<long>(end - (after - start - data.size())));
    // MoveTail leaves the file's position elsewhere, and the data may be written only after the
    // tail has moved out of its way.
    seek(static_cast<long>(start));
    writeBlock(data);
}

void FileStream::removeBlock(unsigned long start, unsigned long length) { insert(TagLib::ByteVector(), start, length); }
