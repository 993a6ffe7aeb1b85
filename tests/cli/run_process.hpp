// Runs a program in a folder with extra environment, capturing its output and exit status.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

namespace corvane::testing {

struct ProcessResult {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

struct ProcessOptions {
    std::filesystem::path folder;
    std::map<std::string, std::string> environment;  // added to (or replacing in) the current one
    std::function<void(pid_t)> while_running;        // runs on another thread once the child started
};

ProcessResult run_process(const std::string& program, const std::vector<std::string>& arguments,
                          const ProcessOptions& options);

}  // namespace corvane::testing
