/*
 * Makes a scratch image into a formatted stick, mounts it through a FUSE driver run as a child
 * process, and reads the image back once that driver has ended. The constructor formats, starts
 * the driver and waits for the mount; Unmount undoes this in reverse, and both readers go through
 * it first. Mounted, Driver and Device record what is still to be undone, so a half-built stick
 * and a repeated Unmount take the same path.
 */
#include "tests/support/posix/Stick.h"

#include "tests/support/ExfatDirectory.h"
#include "tests/support/RunProgram.h"
#include "tests/support/posix/Needed.h"
#include "tests/support/posix/Spawn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string Needed(const std::string& name)
{
    if (const auto program = FindProgram(name))
        return *program;
    throw std::runtime_error("no " + name + " for the stick");
}

// A status other than 0 becomes an exception with the program's output. Unmount runs fusermount
// through RunProgram instead, since a busy stick makes it fail and be tried again.
std::string Run(const std::string& name, const std::vector<std::string>& args)
{
    const ProgramRun run = RunProgram(Needed(name), args, "/");
    if (run.Status != 0)
        throw std::runtime_error(name + " failed (" + std::to_string(run.Status) + "): " + run.Err + run.Out);
    return run.Out;
}

bool AsRoot() { return geteuid() == 0; }

// With neither installed this still names fusermount3, which the caller's own lookup then reports
// as missing.
std::string Fusermount() { return FindProgram("fusermount") ? "fusermount" : "fusermount3"; }

bool UsersMayAllowOthers()
{
    std::ifstream config("/etc/fuse.conf");
    // Only what stands before a # counts: "#user_allow_other" is cut to nothing and doesn't match.
    // A file that can't be opened gives no lines, hence false.
    for (std::string line; std::getline(config, line);)
        if (line.substr(0, line.find('#')).find("user_allow_other") != std::string::npos)
            return true;
    return false;
}

// Whether a file system is mounted at the path: it sits on another device
// than its parent.
bool IsMountPoint(const std::string& path)
{
    struct stat here, parent;
    // At the root of a mount, ".." leads to the folder outside it, so the devices differ. A stat
    // that fails counts as not mounted.
    return stat(path.c_str(), &here) == 0 && stat((path + "/..").c_str(), &parent) == 0 && here.st_dev != parent.st_dev;
}

} // namespace

Stick::Stick(StickFormat format, int megabytes)
    : Format(format), Image(Scratch / "stick.img"), MountPoint(Scratch / "stick")
{
    fs::create_directory(MountPoint);
    Scratch.Write("stick.img", "");
    // The cast comes before the shift so that large sizes don't overflow an int: 33 megabytes
    // become 34,603,008 bytes.
    fs::resize_file(Image, static_cast<uintmax_t>(megabytes) << 20);
    try {
        if (Format == StickFormat::Fat32)
            Run("mkfs.vfat", {"-F", "32", Image});
        else
            Run("mkfs.exfat", {Image});
        Device = Image;
        if (Format == StickFormat::Exfat && AsRoot()) {
            Device = Run("losetup", {"--find", "--show", Image});
            // losetup ends the device's name with a newline, which would otherwise become part of
            // the path.
            Device.erase(Device.find_last_not_of('\n') + 1);
        }
        // In the foreground, so that its end shows that the image is written.
        const std::string log = Scratch / "driver.log";
        const std::vector<std::string> args = Format == StickFormat::Fat32
            ? std::vector<std::string>{"-f", "-o", "rw+", Image, MountPoint}
            : std::vector<std::string>{"-d", Device, MountPoint};
        Driver = Spawn(Needed(Format == StickFormat::Fat32 ? "fusefat" : "mount.exfat-fuse"), args,
            [&](posix_spawn_file_actions_t& actions) {
                posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
                posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT, 0644);
                // The actions run in order: standard output must already be the log when standard
                // error is made its copy.
                posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
            });
        // Looks every 10 ms for about 10 seconds; a driver that ends early stops the wait at once,
        // and its log gives the reason.
        for (auto waited = 0ms; !IsMountPoint(MountPoint); waited += 10ms) {
            int status;
            if (waited > 10s || waitpid(Driver, &status, WNOHANG) == Driver) {
                Driver = -1;
                throw std::runtime_error("the stick was not mounted: " + TempFolder::Read(log));
            }
            std::this_thread::sleep_for(10ms);
        }
        Mounted = true;
    } catch (...) {
        // No destructor runs for an object whose constructor threw, so a loop device already
        // attached must be released here.
        Unmount();
        throw;
    }
}

Stick::~Stick()
{
    // An exception leaving a destructor would end the whole test program; it becomes a test
    // failure instead.
    try {
        Unmount();
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
    }
}

void Stick::Unmount()
{
    // A file a test left open keeps the stick busy a while; a lazy unmount
    // ends it once that closes.
    for (int tries = 0; Mounted && tries < 50; ++tries) {
        // Any status but 0 leaves Mounted true for another try: 50 tries, 100 ms apart, give about
        // 5 seconds.
        Mounted = RunProgram(Needed(Fusermount()), {"-u", MountPoint}, "/").Status != 0;
        if (Mounted)
            std::this_thread::sleep_for(100ms);
    }
    if (Mounted)
        Mounted = RunProgram(Needed(Fusermount()), {"-u", "-z", MountPoint}, "/").Status != 0;
    if (Driver > 0) {
        int status;
        // The image is complete only once the driver has ended. After 10 seconds it is killed, and
        // the loop goes on until waitpid has collected it.
        for (auto waited = 0ms; waitpid(Driver, &status, WNOHANG) == 0; waited += 10ms) {
            if (waited > 10s)
                kill(Driver, SIGKILL);
            std::this_thread::sleep_for(10ms);
        }
        Driver = -1;
    }
    // Comes after the driver's end, as the driver uses the loop device. Clearing the name keeps a
    // second Unmount from detaching it again.
    if (Device != Image && !Device.empty()) {
        Run("losetup", {"--detach", Device});
        Device.clear();
    }
}

std::vector<std::string> Stick::OnDiskOrder(const std::string& folder)
{
    Unmount();
    if (Format == StickFormat::Exfat)
        return ExfatNames(Image, folder);
    // mdir lists a folder's entries as they stand; bare, one path a line.
    const std::string prefix = "::/" + (folder.empty() ? "" : folder + "/");
    // For the folder "music" the prefix is "::/music/", and the line "::/music/01 - a.mp3" gives
    // "01 - a.mp3".
    std::istringstream listing(Run("mdir", {"-i", Image, "-b", prefix}));
    std::vector<std::string> names;
    for (std::string line; std::getline(listing, line);)
        if (line.starts_with(prefix))
            names.push_back(line.substr(prefix.size()));
    return names;
}

std::string Stick::ReadOnImage(const std::string& path)
{
    if (Format != StickFormat::Fat32)
        throw std::logic_error("mtype reads FAT images alone");
    Unmount();
    return Run("mtype", {"-i", Image, "::/" + path});
}

std::optional<std::string> Stick::Unavailable(StickFormat format)
{
    if (access("/dev/fuse", R_OK | W_OK) != 0)
        return "no /dev/fuse to read and write, so no FUSE file system";
    std::vector<std::string> programs = {Fusermount()};
    if (format == StickFormat::Fat32)
        programs.insert(programs.end(), {"mkfs.vfat", "fusefat", "mdir", "mtype"});
    else
        programs.insert(programs.end(), {"mkfs.exfat", "mount.exfat-fuse"});
    // Matches the constructor, which takes a loop device only for exFAT as root.
    if (format == StickFormat::Exfat && AsRoot())
        programs.push_back("losetup");
    if (format == StickFormat::Exfat && !AsRoot() && !UsersMayAllowOthers())
        return "exfat-fuse mounts for all users, which a user may do only with user_allow_other in /etc/fuse.conf";
    for (const auto& program : programs)
        if (!FindProgram(program))
            return "no " + program + " (tools/install-deps test installs it)";
    return std::nullopt;
}

void RequireStick(StickFormat format) { RequireUnlessMissing(Stick::Unavailable(format), "no stick can be made"); }
