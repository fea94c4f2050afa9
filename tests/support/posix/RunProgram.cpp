/*
 * Runs a program as a child through Spawn and gathers its exit status and output. Standard output
 * and error go to temporary files, read back after the child has ended, so a program that writes
 * much doesn't block on a full pipe. RunProgram puts the whole input into a pipe before the start,
 * while RunFedProgram has a thread write it as the program reads, and also takes the peak memory
 * from the system.
 */
#include "tests/support/RunProgram.h"

#include "tests/support/posix/Spawn.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The child's descriptors share this file's offset, which stands after what was written, hence the
// rewind.
std::string ReadAll(std::FILE* file)
{
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, got);
    return text;
}

} // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
    const std::optional<std::string>& input)
{
    const File out(std::tmpfile(), std::fclose), err(std::tmpfile(), std::fclose);
    if (!out || !err)
        throw std::runtime_error("no temporary file for the output of " + program);
    int pipeEnds[2];
    // Nothing reads the pipe yet, so an input larger than it holds would block here for good.
    if (input && (pipe2(pipeEnds, O_CLOEXEC) != 0
                     || write(pipeEnds[1], input->data(), input->size()) != static_cast<ssize_t>(input->size())))
        throw std::runtime_error("no pipe for the input of " + program);
    if (input)
        close(pipeEnds[1]);
    const pid_t pid = Spawn(program, args, [&](posix_spawn_file_actions_t& actions) {
        if (input)
            posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
        else
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fileno(out.get()), STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fileno(err.get()), STDERR_FILENO);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    });
    if (input)
        close(pipeEnds[0]);
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return {WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status), ReadAll(out.get()), ReadAll(err.get())};
}

ProgramRun RunFedProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
    const std::function<std::string_view()>& next)
{
    const File out(std::tmpfile(), std::fclose), err(std::tmpfile(), std::fclose);
    int pipeEnds[2];
    // O_CLOEXEC keeps the write end out of the program, which would otherwise hold its own input
    // open and not see it end; the copies dup2 makes lose the flag.
    if (!out || !err || pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe or files for " + program);
    // A write to a reader gone fails, rather than end this process.
    std::signal(SIGPIPE, SIG_IGN);
    const pid_t pid = Spawn(program, args, [&](posix_spawn_file_actions_t& actions) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fileno(out.get()), STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fileno(err.get()), STDERR_FILENO);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    });
    // With this read end left open, the writer could block on a full pipe after the program has
    // gone, instead of failing.
    close(pipeEnds[0]);
    std::thread writer([&next, fd = pipeEnds[1]] {
        for (std::string_view piece = next(); !piece.empty(); piece = next())
            for (ssize_t wrote; !piece.empty(); piece.remove_prefix(static_cast<size_t>(wrote)))
                if ((wrote = write(fd, piece.data(), piece.size())) < 0) {
                    if (errno != EINTR) {
                        close(fd);
                        return;
                    }
                    // Interrupted before a byte was written: remove_prefix then takes nothing, and
                    // the same piece is tried again.
                    wrote = 0;
                }
        close(fd);
    });
    int status;
    struct rusage usage {};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // Joined before returning, since the thread holds the caller's next by reference.
    writer.join();
    // Linux gives ru_maxrss in KiB, so 2048 becomes 2097152 bytes.
    return {WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status), ReadAll(out.get()), ReadAll(err.get()),
        static_cast<size_t>(usage.ru_maxrss) * 1024};
}
