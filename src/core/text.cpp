#include "text.hpp"

namespace corvane {

std::size_t decode_utf8(std::string_view text, std::size_t at, char32_t& code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

namespace {

bool is_white_space(char32_t code) {
    return (code >= 0x09 && code <= 0x0D) || (code >= 0x1C && code <= 0x20) || code == 0x85 || code == 0xA0 ||
           code == 0x1680 || (code >= 0x2000 && code <= 0x200A) || code == 0x2028 || code == 0x2029 || code == 0x202F ||
           code == 0x205F || code == 0x3000;
}

}  // namespace

std::size_t white_space_at(std::string_view text, std::size_t at) {
    if (at >= text.size()) {
        return 0;
    }
    char32_t code = 0;
    const std::size_t length = decode_utf8(text, at, code);
    return length != 0 && is_white_space(code) ? length : 0;
}

std::size_t white_space_before(std::string_view text, std::size_t end) {
    // Step back over continuation bytes to the start of the last character.
    std::size_t start = end;
    for (std::size_t back = 1; back <= 4 && back <= end; ++back) {
        const auto byte = static_cast<unsigned char>(text[end - back]);
        if ((byte & 0xC0) != 0x80) {
            start = end - back;
            break;
        }
    }
    if (start == end) {
        return 0;
    }
    const std::size_t length = white_space_at(text, start);
    return start + length == end ? length : 0;
}

std::string_view trim(std::string_view text) {
    std::size_t begin = 0;
    while (const std::size_t length = white_space_at(text, begin)) {
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t length = white_space_before(text, end);
        if (length == 0) {
            break;
        }
        end -= length;
    }
    return text.substr(begin, end - begin);
}

std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    std::size_t word_start = 0;
    bool in_word = false;
    while (at < text.size()) {
        if (const std::size_t length = white_space_at(text, at)) {
            if (in_word) {
                words.push_back(text.substr(word_start, at - word_start));
                in_word = false;
            }
            at += length;
        } else {
            if (!in_word) {
                word_start = at;
                in_word = true;
            }
            ++at;
        }
    }
    if (in_word) {
        words.push_back(text.substr(word_start));
    }
    return words;
}

std::optional<std::size_t> first_invalid_utf8(std::string_view text) {
    std::size_t at = 0;
    char32_t code = 0;
    while (at < text.size()) {
        const std::size_t length = decode_utf8(text, at, code);
        if (length == 0) {
            return at;
        }
        at += length;
    }
    return std::nullopt;
}

std::string repair_utf8(std::string_view text) {
    if (!first_invalid_utf8(text)) {
        return std::string(text);
    }
    std::string repaired;
    repaired.reserve(text.size() + 16);
    std::size_t at = 0;
    char32_t code = 0;
    while (at < text.size()) {
        const std::size_t length = decode_utf8(text, at, code);
        if (length == 0) {
            repaired += "\xEF\xBF\xBD";
            ++at;
        } else {
            repaired.append(text.substr(at, length));
            at += length;
        }
    }
    return repaired;
}

std::string_view first_characters(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t seen = 0; seen < count && at < text.size(); ++seen) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
            ++at;
        }
    }
    return text.substr(0, at);
}

std::string ascii_lower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
}

std::string normalize_line_endings(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            result += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            result += text[i];
        }
    }
    return result;
}

}  // namespace corvane
