#pragma once

#include <grp.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// The user without rights of its own that root's tests become: nobody.
constexpr uid_t Nobody = 65534;

// The text that act() gives in a child process that, where the tests run as
// root, becomes nobody first (its group too, and no others), since root is
// never denied; otherwise the child runs as the user the tests run as.
template <class Act>
std::string AsUnprivilegedUser(Act act)
{
    int message[2];
    if (pipe(message) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(message[0]);
        const bool dropped =
            geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(Nobody) == 0 && setuid(Nobody) == 0);
        const std::string text = dropped ? act() : "the child could not become nobody";
        (void)!write(message[1], text.data(), text.size());
        _exit(0);
    }
    close(message[1]);
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = read(message[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    close(message[0]);
    waitpid(child, nullptr, 0);
    return text;
}
