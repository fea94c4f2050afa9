#pragma once

// The run's hold on its folder on Windows.

#include "fileservices/CodePage.h"
#include "fileservices/FolderHold.h"
#include "fileservices/windows/WideText.h"
#include "fileservices/windows/WindowsSystem.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

// A handle on the folder that shares reading and writing but not deleting:
// while it is open, the folder can't be renamed or removed, so the paths
// that begin with its path keep naming the folder that was checked. The
// hold builds those paths itself, each name after the prefix it was held by.
class WindowsFolderHold final : public FolderHold {
public:
    WindowsFolderHold(HANDLE folder, std::string prefix, const CodePage& ansi)
        : Folder(folder), Prefix(std::move(prefix)), WidePrefix(WideName(Prefix)), Ansi(ansi)
    {
    }

    // NTFS, FAT and exFAT take 255 UTF-16 units in a name, and UTF-8 spends
    // no more than 3 bytes on one.
    size_t LongestNameInBytes() const override { return 3 * LongestNameInUnits; }
    bool NameFits(std::string_view name) const override { return WideName(name).size() <= LongestNameInUnits; }

    std::vector<std::string> Names() const override;
    bool IsVisibleFile(std::string_view name) override;
    bool Exists(std::string_view name) override;
    FileResult Rename(std::string_view from, std::string_view to) override;
    bool AreOneFile(std::string_view a, std::string_view b) override;
    FileResult Link(std::string_view existing, std::string_view name) override;
    std::optional<FileIdentity> IdentityOf(std::string_view name) override;
    OpenedFile OpenToRead(std::string_view name) override;
    OpenedFile CreateNewFile(std::string_view name, NewFile sight) override;
    FileResult RemoveFile(std::string_view name) override;
    FileResult Flush() override;
    std::optional<uint64_t> SizeOf(std::string_view name) override;
    std::optional<FolderSpace> Space() override;
    std::string FileSystemKind() override;
    OpenedFile OpenToWrite(std::string_view name) override;
    FileResult ReplacingRename(std::string_view from, std::string_view to) override;
    // NTFS keeps a change time, but only an open file gives it, which costs
    // what reading the file's tags does: no file is stamped.
    std::optional<FileStamp> FolderStamp() override { return std::nullopt; }
    std::optional<FileStamp> StampOf(std::string_view) override { return std::nullopt; }
    void KeepStamps() override {}

private:
    static constexpr size_t LongestNameInUnits = 255;

    // The name's path in the buffer given, as the wide functions take it;
    // none for a name that is not a bare name Windows can hold (IsBareName),
    // which could lead out of the folder or name another file, or is not
    // UTF-8.
    const wchar_t* PathOf(std::string_view name, std::wstring& buffer) const;

    UniqueHandle Folder;
    const std::string Prefix;
    const std::wstring WidePrefix;
    const CodePage Ansi;
    // Where the paths asked about are built.
    std::wstring First;
    std::wstring Second;
};
