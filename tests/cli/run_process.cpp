/*
 * Starts a program with fork and execve, its standard output and error wired to two pipes, and
 * polls both until each reaches end of file before reaping the child. The argument and environment
 * arrays are built before the fork, so the child makes only plain system calls until execve. An
 * optional callback gets the child's pid on its own thread while the pipes drain.
 */
#include "run_process.hpp"

#include <cstring>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace corvane::testing {

ProcessResult run_process(const std::string& program, const std::vector<std::string>& arguments,
                          const ProcessOptions& options) {
    int out_pipe[2];
    int err_pipe[2];
    if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Names given in the options are left out of the inherited entries and added afterwards, so
    // the child sees one value for each.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (!options.environment.contains(text.substr(0, text.find('=')))) {
            environment.push_back(text);
        }
    }
    for (const auto& [name, value] : options.environment) {
        environment.push_back(name + "=" + value);
    }
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // These pointers refer into the strings of environment, which must not change from here on.
    std::vector<char*> envp;
    for (auto& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out_pipe[1], STDOUT_FILENO);
        ::dup2(err_pipe[1], STDERR_FILENO);
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
        if (!options.folder.empty() && ::chdir(options.folder.c_str()) != 0) {
            ::_exit(127);
        }
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);

    std::thread watcher;
    if (options.while_running) {
        watcher = std::thread(options.while_running, child);
    }
    ProcessResult result;
    pollfd watched[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    int open_pipes = 2;
    char buffer[8192];
    while (open_pipes > 0) {
        if (::poll(watched, 2, -1) < 0) {
            continue;
        }
        // Both pipes are served in turn, because a child blocked on one full pipe would never
        // finish the other.
        for (int i = 0; i < 2; ++i) {
            if (watched[i].fd >= 0 && (watched[i].revents & (POLLIN | POLLHUP)) != 0) {
                const ssize_t n = ::read(watched[i].fd, buffer, sizeof buffer);
                if (n <= 0) {
                    ::close(watched[i].fd);
                    // poll ignores a negative descriptor, so a finished pipe is no longer waited
                    // for.
                    watched[i].fd = -1;
                    --open_pipes;
                } else {
                    (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
                }
            }
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (watcher.joinable()) {
        watcher.join();
    }
    // Death by a signal gives -1; a failed chdir or execve shows up as 127.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace corvane::testing
