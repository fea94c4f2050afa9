#pragma once

// A FAT image mounted through fusefat, as the copy's tests and the
// benchmark write to a stick.

#include "tests/support/RunProgram.h"
#include "tests/support/posix/Spawn.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The program's path on PATH; empty where it is none.
inline std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (const auto program = std::filesystem::path(folder) / name;
            !folder.empty() && access(program.c_str(), X_OK) == 0)
            return program;
    return {};
}

// Makes an empty image of so many KiB, formatted by mtools with mformat's
// arguments ("-F" for FAT32); false when it could not.
inline bool MakeFatImage(const std::string& image, uintmax_t kib, std::vector<std::string> format)
{
    std::error_code failed;
    std::filesystem::remove(image, failed);
    if (!std::ofstream(image) || (std::filesystem::resize_file(image, kib * 1024, failed), failed))
        return false;
    format.insert(format.begin(), {"-i", image});
    format.push_back("::");
    return !FindProgram("mformat").empty() && RunProgram(FindProgram("mformat"), format, "/").Status == 0;
}

// An image mounted through fusefat, run in the foreground so that it has
// written the image whole once it has ended; unmounted when it goes. Not
// Mounted where FUSE can't be used, or fusefat is not there.
class MountedImage {
public:
    MountedImage(const std::string& image, const std::filesystem::path& mountPoint) : MountPoint(mountPoint)
    {
        std::filesystem::create_directory(mountPoint);
        const auto quiet = [](posix_spawn_file_actions_t& actions) {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        };
        if (FindProgram("fusefat").empty() || FindProgram("fusermount").empty())
            return;
        Daemon = Spawn(FindProgram("fusefat"), {"-f", "-o", "rw+", image, mountPoint}, quiet);
        struct stat parent, mounted;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline && waitpid(Daemon, nullptr, WNOHANG) == 0) {
            if (stat(mountPoint.parent_path().c_str(), &parent) == 0 && stat(mountPoint.c_str(), &mounted) == 0
                && parent.st_dev != mounted.st_dev) {
                Mounted = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~MountedImage() { Unmount(); }

    void Unmount()
    {
        if (Mounted)
            RunProgram(FindProgram("fusermount"), {"-u", MountPoint}, "/");
        else if (Daemon > 0)
            kill(Daemon, SIGTERM);
        if (Daemon > 0)
            waitpid(Daemon, nullptr, 0);
        Mounted = false;
        Daemon = -1;
    }

    bool Mounted = false;

private:
    const std::filesystem::path MountPoint;
    pid_t Daemon = -1;
};

