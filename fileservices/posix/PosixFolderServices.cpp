// The folder services on POSIX systems, with the mounted volumes for the
// drives.

#include "fileservices/FolderServices.h"

#include "fileservices/AnsiText.h"
#include "fileservices/FileServices.h"
#include "fileservices/posix/PosixPath.h"

#include <mntent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

// The kernel's and the system's own mounts, on which no user keeps files;
// removable media may be mounted below /run/media.
bool IsSystemMount(const std::string& root)
{
    const auto isBelow = [&root](const std::string& folder) {
        return root.compare(0, folder.size(), folder) == 0 && (root.size() == folder.size() || root[folder.size()] == '/');
    };
    return isBelow("/dev") || isBelow("/proc") || isBelow("/sys") || (isBelow("/run") && !isBelow("/run/media"));
}

class PosixFolderServices final : public FolderServices {
public:
    explicit PosixFolderServices(const CodePage& ansi) : FolderServices(ansi), Files(CreatePlatformFileServices(ansi))
    {
    }

    std::string CurrentFolder() override { return CurrentFolderPath(); }

    bool SetCurrentFolder(const std::string& path) override { return chdir(NativePath(path, Ansi).c_str()) == 0; }

    std::vector<std::string> Drives() override
    {
        std::vector<std::string> roots;
        FILE* mounts = setmntent("/proc/self/mounts", "r");
        if (!mounts)
            return {"/"};
        while (const mntent* mount = getmntent(mounts)) {
            const std::string root = mount->mnt_dir;
            if (!IsSystemMount(root) && std::ranges::find(roots, root) == roots.end())
                roots.push_back(root);
        }
        endmntent(mounts);
        return roots;
    }

private:
    void CreateFolder(const std::string& path) override { mkdir(NativePath(path, Ansi).c_str(), 0777); }

    bool IsFolder(const std::string& path) override { return Files->IsFolder(path); }

    // Of their own, holding no folder, so that a path is asked about as it is.
    const std::unique_ptr<FileServices> Files;
};

} // namespace

FolderServices& PlatformFolderServices()
{
    static PosixFolderServices services(SystemCodePage());
    return services;
}
