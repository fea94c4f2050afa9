#pragma once

#include <spawn.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

// Starts the program with the arguments after its name, once setup(actions)
// has said what becomes of its files; throws when it can't start.
template <class Setup>
pid_t Spawn(const std::string& program, std::vector<std::string> args, Setup setup)
{
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    setup(actions);
    pid_t pid;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        throw std::runtime_error("can't start " + program);
    return pid;
}
