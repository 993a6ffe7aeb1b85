// How a window's runs live on their background workers: a worker never touches a widget, may
// outlive the window (closing the window does not wait for the site), and posts every change to
// the UI thread, where a cancelled run's changes are dropped.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "cancellation.hpp"

class QObject;

namespace corvane {

class ScraperGUI;

// What a window shares with its workers; they reach the window only through this, under its lock.
class WorkerLink {
public:
    explicit WorkerLink(ScraperGUI& window) : window_(&window) {}

    // The window is going: nothing posted from now on is delivered.
    void disconnect();

    // Hands a change to the UI thread, where it is carried out in the order posted, unless the run
    // with this cancel flag has been cancelled by then.
    void post(const CancelFlag& cancel, std::function<void(ScraperGUI&)> change);

private:
    std::mutex mutex_;
    ScraperGUI* window_;
};

// Runs `work` on a new detached thread, so a run waiting for the site never holds up closing the
// window. Throws std::system_error when no thread can be started.
void start_worker(std::function<void()> work);

// Workers of this process whose thread has not ended yet, cancelled ones included.
int running_workers();

}  // namespace corvane
