/*
 * Replaces a file's content in one step. The bytes go to a temporary file beside the target, get
 * their permissions, are flushed to disk and closed, and only then take over the target's name. A
 * failure before that point throws, and the temporary file's destructor removes what was written.
 */
#include "file_output.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane {

namespace {

[[noreturn]] void fail(const std::filesystem::path& path, int error) {
    throw std::runtime_error("Cannot write '" + path.string() + "': " + std::strerror(error));
}

// Closes and, unless released, removes the temporary file on every path out.
class TemporaryFile {
public:
    // mkstemp fills in the X's inside name_ itself, so name_ holds the real name afterwards.
    explicit TemporaryFile(std::string name) : name_(std::move(name)) { fd_ = ::mkstemp(name_.data()); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!released_) {
            ::unlink(name_.c_str());
        }
    }
    [[nodiscard]] int fd() const { return fd_; }
    [[nodiscard]] const std::string& name() const { return name_; }
    // Forgets the descriptor even when closing fails, so the destructor cannot close a number that
    // is already given up.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }
    void release() { released_ = true; }

private:
    std::string name_;
    int fd_ = -1;
    bool released_ = false;
};

// The umask can only be read by setting it, hence the immediate restore. A mask of 022 gives 0644.
mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

void write_file_atomically(const std::filesystem::path& path, std::string_view content) {
    if (path.empty()) {
        throw std::runtime_error("Cannot write a file with an empty name");
    }
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        fail(path, EISDIR);
    }
    const auto folder = path.parent_path();
    const auto stem =
        (folder.empty() ? std::filesystem::path(".") : folder) / ("." + path.filename().string() + ".tmpXXXXXX");
    TemporaryFile temporary(stem.string());
    if (temporary.fd() < 0) {
        fail(path, errno);
    }
    const char* data = content.data();
    std::size_t left = content.size();
    // write may accept fewer bytes than asked, so the loop continues from where it stopped.
    while (left > 0) {
        const ssize_t written = ::write(temporary.fd(), data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(path, errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // An existing file keeps its permissions; a new one gets the usual mode under the umask.
    struct stat existing {};
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : new_file_mode();
    // fsync comes before the rename, so the target's name never refers to data still unwritten.
    if (::fchmod(temporary.fd(), mode) != 0 || ::fsync(temporary.fd()) != 0 || temporary.close() != 0) {
        fail(path, errno);
    }
    if (::rename(temporary.name().c_str(), path.c_str()) != 0) {
        fail(path, errno);
    }
    // The temporary name is gone after the rename; nothing is left to unlink.
    temporary.release();
}

}  // namespace corvane
