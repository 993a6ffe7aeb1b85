// An output stream that hands each finished line to a function, for progress text written to a
// std::ostream that must reach the run log line by line as it is written.
#pragma once

#include <functional>
#include <ostream>
#include <streambuf>
#include <string>

namespace corvane {

class LineStreamBuf : public std::streambuf {
public:
    // Called with each line, without its line break, as soon as the break is written.
    using LineHandler = std::function<void(const std::string& line)>;

    explicit LineStreamBuf(LineHandler on_line) : on_line_(std::move(on_line)) {}
    // A last line without a break is handed over too.
    ~LineStreamBuf() override;
    LineStreamBuf(const LineStreamBuf&) = delete;
    LineStreamBuf& operator=(const LineStreamBuf&) = delete;

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

private:
    void put(char ch);

    LineHandler on_line_;
    std::string pending_;
};

// The stream over a LineStreamBuf.
class LineStream : public std::ostream {
public:
    explicit LineStream(LineStreamBuf::LineHandler on_line) : std::ostream(nullptr), buffer_(std::move(on_line)) {
        rdbuf(&buffer_);
    }

private:
    LineStreamBuf buffer_;
};

}  // namespace corvane
