/*
 * Parses the data text by recursive descent, one method for each kind of value, all moving a
 * shared byte offset forward and building a ScriptValue tree. The first mismatch throws, and
 * read_data_text turns that into an empty result and a message. script_value_of builds the same
 * kind of tree from a JSON value, so the two can be compared with ==. Both routes make their
 * UTF-16 through append_utf16, which keeps equal characters equal in code units.
 */
#include "data_text_reader.hpp"

#include <stdexcept>

#include "text.hpp"

namespace corvane::fuzzing {

namespace {

// Expects a code point up to 0x10FFFF. U+1F30D less 0x10000 is 0xF30D; its upper bits 0x3C give
// 0xD83C and its low ten bits 0x30D give 0xDF0D.
void append_utf16(std::u16string& out, char32_t code) {
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
    } else {
        code -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (code >> 10));
        out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    }
}

// Holds only a view, so the text must outlive the reader. Nothing sets the offset back to the
// start, so a reader serves for one call of data().
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    ScriptValue data() {
        // Calling array directly, not value, is what makes a string or an object at the top level
        // fail at byte 0.
        ScriptValue value = array(0);
        if (at_ != text_.size()) {
            fail("text after the closing bracket");
        }
        return value;
    }

private:
    // Bounds the recursion, and with it the stack, on deeply nested input. The outer array has
    // depth 0 and its items 1, so an array at depth 16 is accepted only when empty.
    static constexpr int max_depth = 16;

    // Reports the current offset, so callers leave it on the offending byte before they fail.
    [[noreturn]] void fail(const std::string& reason) const {
        throw std::invalid_argument(reason + " at byte " + std::to_string(at_));
    }

    // At the end of the text substr gives an empty view, which equals no token, so callers need no
    // end check of their own.
    bool next_is(std::string_view token) const { return text_.substr(at_, token.size()) == token; }

    void expect(std::string_view token) {
        if (!next_is(token)) {
            fail("expected '" + std::string(token) + "'");
        }
        at_ += token.size();
    }

    ScriptValue value(int depth) {
        if (depth > max_depth) {
            fail("nesting too deep");
        }
        if (next_is("\"")) {
            return {ScriptValue::Kind::string, string(), {}, {}};
        }
        if (next_is("{")) {
            return object(depth);
        }
        if (next_is("[")) {
            return array(depth);
        }
        fail("expected a string, an object or an array");
    }

    ScriptValue array(int depth) {
        ScriptValue result{ScriptValue::Kind::array, {}, {}, {}};
        expect("[");
        if (next_is("]")) {
            ++at_;
            return result;
        }
        result.values.push_back(value(depth + 1));
        // After ", " a value must follow, so a trailing comma fails. On cut-off text expect fails,
        // which ends the loop.
        while (!next_is("]")) {
            expect(", ");
            result.values.push_back(value(depth + 1));
        }
        ++at_;
        return result;
    }

    ScriptValue object(int depth) {
        ScriptValue result{ScriptValue::Kind::object, {}, {}, {}};
        expect("{");
        if (next_is("}")) {
            ++at_;
            return result;
        }
        // The empty object has been dealt with, so the first pass must read a member even if "}"
        // comes next. Each pass adds one name and one value, which keeps the two vectors paired by
        // index.
        for (bool first = true; first || !next_is("}"); first = false) {
            if (!first) {
                expect(", ");
            }
            if (!next_is("\"")) {
                fail("expected a quoted member name");
            }
            result.names.push_back(string());
            expect(": ");
            result.values.push_back(value(depth + 1));
        }
        ++at_;
        return result;
    }

    std::u16string string() {
        std::u16string result;
        expect("\"");
        while (true) {
            if (at_ >= text_.size()) {
                fail("unterminated string");
            }
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                return result;
            }
            if (c == '<') {
                fail("raw '<' inside the script element");
            }
            // Without the cast, the bytes of "é" would be negative where char is signed and be
            // refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                fail("raw control character in a string");
            }
            if (c == '\\') {
                escape(result);
                continue;
            }
            char32_t code = 0;
            const std::size_t length = decode_utf8(text_, at_, code);
            if (length == 0) {
                fail("invalid UTF-8");
            }
            append_utf16(result, code);
            at_ += length;
        }
    }

    void escape(std::u16string& out) {
        // Entered with the offset on the backslash; on return it is just past the whole escape.
        ++at_;
        if (at_ >= text_.size()) {
            fail("cut-off escape");
        }
        const char kind = text_[at_++];
        switch (kind) {
            case '"': out += u'"'; return;
            case '\\': out += u'\\'; return;
            case '/': out += u'/'; return;
            case 'b': out += u'\b'; return;
            case 'f': out += u'\f'; return;
            case 'n': out += u'\n'; return;
            case 'r': out += u'\r'; return;
            case 't': out += u'\t'; return;
            case 'u': break;
            // Steps back onto the letter after the backslash, so the message points at it: a bad
            // escape opening the first string of an array is reported at byte 3.
            default: --at_; fail("escape outside the common subset of JSON and JavaScript");
        }
        char16_t unit = 0;
        // The offset moves only after a digit is accepted, so a failure names the bad one. For
        // "00e9" the unit grows 0, 0, 0xE, 0xE9.
        for (int i = 0; i < 4; ++i, ++at_) {
            if (at_ >= text_.size()) {
                fail("cut-off \\u escape");
            }
            const char h = text_[at_];
            int digit = 0;
            if (h >= '0' && h <= '9') {
                digit = h - '0';
            } else if (h >= 'a' && h <= 'f') {
                digit = h - 'a' + 10;
            } else if (h >= 'A' && h <= 'F') {
                digit = h - 'A' + 10;
            } else {
                fail("bad hexadecimal digit in a \\u escape");
            }
            unit = static_cast<char16_t>((unit << 4) | digit);
        }
        out += unit;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<ScriptValue> read_data_text(std::string_view text, std::string& error) {
    try {
        return Reader(text).data();
    } catch (const std::invalid_argument& failure) {
        // Set only on failure; after a success the caller's string keeps its former content.
        error = failure.what();
        return std::nullopt;
    }
}

std::optional<std::u16string> utf16_of(std::string_view utf8) {
    std::u16string result;
    std::size_t at = 0;
    while (at < utf8.size()) {
        char32_t code = 0;
        const std::size_t length = decode_utf8(utf8, at, code);
        if (length == 0) {
            return std::nullopt;
        }
        append_utf16(result, code);
        at += length;
    }
    return result;
}

ScriptValue script_value_of(const nlohmann::ordered_json& value) {
    ScriptValue result;
    if (value.is_object()) {
        result.kind = ScriptValue::Kind::object;
        for (const auto& [name, member] : value.items()) {
            result.names.push_back(utf16_of(name).value_or(u"\uFFFD(invalid UTF-8)"));
            result.values.push_back(script_value_of(member));
        }
    } else if (value.is_array()) {
        result.kind = ScriptValue::Kind::array;
        for (const auto& item : value) {
            result.values.push_back(script_value_of(item));
        }
    } else if (value.is_string()) {
        result.text = utf16_of(value.get_ref<const std::string&>()).value_or(u"\uFFFD(invalid UTF-8)");
    } else {
        // Numbers, booleans and null end here, at any depth, and the exception goes to the caller.
        throw std::invalid_argument("the data text holds only strings, objects and arrays");
    }
    return result;
}

}  // namespace corvane::fuzzing
