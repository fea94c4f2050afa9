// The folder services on Windows: the wide functions of kernel32, with
// paths in UTF-8, and the drives by their letters.

#include "fileservices/FolderServices.h"

#include "fileservices/AnsiText.h"
#include "fileservices/FileServices.h"
#include "fileservices/windows/WideText.h"

#include <windows.h>

#include <memory>

namespace {

class WindowsFolderServices final : public FolderServices {
public:
    explicit WindowsFolderServices(const CodePage& ansi) : FolderServices(ansi), Files(CreatePlatformFileServices(ansi))
    {
    }

    std::string CurrentFolder() override
    {
        // Asked with no buffer, GetCurrentDirectoryW returns the length with the closing null, and
        // once it has filled one, the length without it. For C:\Music that is 9, then 8, so the
        // resize drops the null that would otherwise end up in the name.
        std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
        folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
        return Utf8Name(folder);
    }

    bool SetCurrentFolder(const std::string& path) override { return SetCurrentDirectoryW(WideName(path).c_str()); }

    std::vector<std::string> Drives() override
    {
        std::vector<std::string> roots;
        const DWORD present = GetLogicalDrives();
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            if (present & (1u << (letter - 'A')))
                roots.push_back(std::string{letter, ':', '\\'});
        return roots;
    }

private:
    void CreateFolder(const std::string& path) override { CreateDirectoryW(WideName(path).c_str(), nullptr); }

    bool IsFolder(const std::string& path) override { return Files->IsFolder(path); }

    const std::unique_ptr<FileServices> Files;
};

} // namespace

FolderServices& PlatformFolderServices()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference but must not delete it.
    static WindowsFolderServices services(SystemCodePage());
    return services;
}
