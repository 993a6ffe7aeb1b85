/*
 * Carries work to detached threads and their window changes back to the UI thread. The link's
 * mutex keeps the window from being detached halfway through a post.
 */
#include "run_worker.hpp"

#include <QMetaObject>
#include <atomic>
#include <thread>
#include <utility>

#include "scraper_window.hpp"

namespace corvane {

namespace {
std::atomic<int> live_workers{0};
}  // namespace

void WorkerLink::disconnect() {
    const std::lock_guard lock(mutex_);
    window_ = nullptr;
}

void WorkerLink::post(const CancelFlag& cancel, std::function<void(ScraperGUI&)> change) {
    const std::lock_guard lock(mutex_);
    ScraperGUI* window = window_;
    if (window == nullptr) {
        return;
    }
    // The window is the context object: should it be destroyed before the change runs, Qt drops it.
    QMetaObject::invokeMethod(
        window,
        [window, cancel, change = std::move(change)] {
            // Checked on delivery, so a change queued before the cancel is dropped too.
            if (!is_cancelled(cancel)) {
                change(*window);
            }
        },
        Qt::QueuedConnection);
}

void start_worker(std::function<void()> work) {
    // Counted before the thread exists, so a worker just starting is already included.
    ++live_workers;
    try {
        std::thread([work = std::move(work)] {
            struct Ended {
                ~Ended() { --live_workers; }
            } const ended;
            work();
        }).detach();
    } catch (...) {
        // No thread started, so no Ended object will count down.
        --live_workers;
        throw;
    }
}

int running_workers() {
    return live_workers.load();
}

}  // namespace corvane
