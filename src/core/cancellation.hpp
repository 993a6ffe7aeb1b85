// Stopping a run from outside: Ctrl+C in the command-line tool, Cancel or closing in the window.
#pragma once

#include <atomic>
#include <exception>
#include <memory>

namespace corvane {

// Thrown where a run notices that it was cancelled; never treated as a fetch failure.
class Cancelled : public std::exception {
public:
    [[nodiscard]] const char* what() const noexcept override { return "Cancelled"; }
};

// A flag shared between whoever cancels and the run that checks it.
using CancelFlag = std::shared_ptr<std::atomic<bool>>;

inline CancelFlag make_cancel_flag() {
    return std::make_shared<std::atomic<bool>>(false);
}

inline bool is_cancelled(const CancelFlag& flag) {
    return flag && flag->load();
}

inline void throw_if_cancelled(const CancelFlag& flag) {
    if (is_cancelled(flag)) {
        throw Cancelled();
    }
}

}  // namespace corvane
