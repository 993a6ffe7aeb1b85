// UTF-8 text helpers: Unicode white space, validation and character counts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Length in bytes of the Unicode white space character at the start of text (0 when none).
// White space in the Unicode sense: ASCII blanks and controls 0x09-0x0D, 0x1C-0x1F, U+0085,
// the no-break space U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.
std::size_t white_space_at(std::string_view text, std::size_t at);

// Length in bytes of the white space character that ends just before `end` (0 when none).
std::size_t white_space_before(std::string_view text, std::size_t end);

std::string_view trim(std::string_view text);

// Splits at runs of white space, dropping empty words.
std::vector<std::string_view> split_words(std::string_view text);

inline bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

// The text with A to Z turned to a to z; every other byte unchanged, whatever the locale.
std::string ascii_lower(std::string_view text);

// Decodes the UTF-8 character at `at` (before the end of text) into `code`; returns its length in
// bytes, or 0 when the bytes there are not valid UTF-8 (overlong, a surrogate, beyond U+10FFFF, cut
// short).
std::size_t decode_utf8(std::string_view text, std::size_t at, char32_t& code);

// Byte offset of the first invalid UTF-8 sequence, or nothing when the text is valid.
std::optional<std::size_t> first_invalid_utf8(std::string_view text);

// Replaces every invalid UTF-8 sequence by U+FFFD.
std::string repair_utf8(std::string_view text);

// The first `count` characters (not bytes) of valid UTF-8 text.
std::string_view first_characters(std::string_view text, std::size_t count);

// Line endings CR LF and lone CR become LF.
std::string normalize_line_endings(std::string_view text);

}  // namespace corvane
