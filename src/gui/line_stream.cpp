#include "line_stream.hpp"

namespace corvane {

LineStreamBuf::~LineStreamBuf() {
    if (!pending_.empty()) {
        try {
            on_line_(pending_);
        } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor must not throw
        }
    }
}

LineStreamBuf::int_type LineStreamBuf::overflow(int_type ch) {
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
        put(traits_type::to_char_type(ch));
    }
    return traits_type::not_eof(ch);
}

std::streamsize LineStreamBuf::xsputn(const char* text, std::streamsize count) {
    for (std::streamsize i = 0; i < count; ++i) {
        put(text[i]);
    }
    return count;
}

void LineStreamBuf::put(char ch) {
    if (ch == '\n') {
        on_line_(pending_);
        pending_.clear();
        return;
    }
    pending_ += ch;
}

}  // namespace corvane
