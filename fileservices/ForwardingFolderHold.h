/*
 * Passes each call on a folder unchanged to another hold, so that a class derived from it can
 * change one call and inherit the rest. Wrapped stacks such classes: each layer owns the one
 * behind it, and a call runs inward until a layer answers it itself. Destroying the outermost
 * layer destroys the whole stack.
 */
#pragma once

#include "fileservices/FolderHold.h"

#include <memory>
#include <utility>

// Another hold, call for call: holds in front of it override only the
// calls they change. It owns the hold it forwards to.
class ForwardingFolderHold : public FolderHold {
public:
    // The hold must not be null: the calls below go through Real without a check. Wrapped makes
    // that check before it builds a wrapper.
    explicit ForwardingFolderHold(std::unique_ptr<FolderHold> real) : Real(std::move(real)) {}

    size_t LongestNameInBytes() const override { return Real->LongestNameInBytes(); }
    bool NameFits(std::string_view name) const override { return Real->NameFits(name); }
    std::vector<std::string> Names() const override { return Real->Names(); }
    bool IsVisibleFile(std::string_view name) override { return Real->IsVisibleFile(name); }
    bool Exists(std::string_view name) override { return Real->Exists(name); }
    FileResult Rename(std::string_view from, std::string_view to) override { return Real->Rename(from, to); }
    bool AreOneFile(std::string_view a, std::string_view b) override { return Real->AreOneFile(a, b); }
    FileResult Link(std::string_view existing, std::string_view name) override { return Real->Link(existing, name); }
    std::optional<FileIdentity> IdentityOf(std::string_view name) override { return Real->IdentityOf(name); }
    OpenedFile OpenToRead(std::string_view name) override { return Real->OpenToRead(name); }
    OpenedFile CreateNewFile(std::string_view name, NewFile sight) override { return Real->CreateNewFile(name, sight); }
    FileResult RemoveFile(std::string_view name) override { return Real->RemoveFile(name); }
    FileResult Flush() override { return Real->Flush(); }
    std::optional<uint64_t> SizeOf(std::string_view name) override { return Real->SizeOf(name); }
    std::optional<FolderSpace> Space() override { return Real->Space(); }
    std::string FileSystemKind() override { return Real->FileSystemKind(); }
    OpenedFile OpenToWrite(std::string_view name) override { return Real->OpenToWrite(name); }
    FileResult ReplacingRename(std::string_view from, std::string_view to) override
    {
        return Real->ReplacingRename(from, to);
    }
    std::optional<FileStamp> FolderStamp() override { return Real->FolderStamp(); }
    std::optional<FileStamp> StampOf(std::string_view name) override { return Real->StampOf(name); }
    void KeepStamps() override { Real->KeepStamps(); }

protected:
    // An override reaches the unchanged call through Real. What Real calls on itself stays in Real
    // and doesn't come back through the wrapper, so overriding one call doesn't alter how the
    // others work inside.
    const std::unique_ptr<FolderHold> Real;
};

// The hold wrapped in a hold of its own kind, made with the arguments after
// it; none where there is no hold to wrap.
template <class Wrapper, class... Arguments>
std::unique_ptr<FolderHold> Wrapped(std::unique_ptr<FolderHold> real, Arguments&&... arguments)
{
    // A null passes through nested uses, so one test of the outermost result tells that the
    // innermost hold was missing.
    if (!real)
        return nullptr;
    return std::make_unique<Wrapper>(std::move(real), std::forward<Arguments>(arguments)...);
}
