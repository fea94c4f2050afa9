#include "tests/support/RunProgram.h"

#include "tests/support/posix/Spawn.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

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
