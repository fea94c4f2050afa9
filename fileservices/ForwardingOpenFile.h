#pragma once

#include "fileservices/OpenFile.h"

#include <memory>
#include <utility>

// Another open file, call for call: files in front of it override only the
// calls they change. It owns the file it forwards to.
class ForwardingOpenFile : public OpenFile {
public:
    explicit ForwardingOpenFile(std::unique_ptr<OpenFile> real) : Real(std::move(real)) {}

    std::optional<unsigned long long> Size() override { return Real->Size(); }
    std::optional<FileIdentity> Identity() override { return Real->Identity(); }
    bool IsPlainFile() override { return Real->IsPlainFile(); }
    FileResult Read(char* buffer, size_t size, size_t& got) override { return Real->Read(buffer, size, got); }
    FileResult Write(const char* bytes, size_t size) override { return Real->Write(bytes, size); }
    FileResult Flush() override { return Real->Flush(); }
    FileResult Seek(unsigned long long offset) override { return Real->Seek(offset); }
    FileResult Truncate(unsigned long long size) override { return Real->Truncate(size); }
    std::optional<FileFacts> Facts() override { return Real->Facts(); }
    FileResult TakeRights(const FileFacts& facts) override { return Real->TakeRights(facts); }

protected:
    const std::unique_ptr<OpenFile> Real;
};
