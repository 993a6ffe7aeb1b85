// Fuzz target: an HTTP body with a declared charset through the decoding to UTF-8.
// Input: the charset as the server declared it, a line feed, then the body's bytes.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "http_client.hpp"
#include "text.hpp"

namespace {

// Charsets in which every ASCII byte stands for its own character, so an ASCII body reads as itself.
constexpr std::array<std::string_view, 31> ascii_compatible = {"",
                                                               "utf-8",
                                                               "utf8",
                                                               "us-ascii",
                                                               "ascii",
                                                               "iso-8859-1",
                                                               "iso-8859-2",
                                                               "iso-8859-5",
                                                               "iso-8859-7",
                                                               "iso-8859-8",
                                                               "iso-8859-9",
                                                               "iso-8859-15",
                                                               "latin1",
                                                               "windows-1250",
                                                               "windows-1251",
                                                               "windows-1252",
                                                               "windows-1253",
                                                               "windows-1254",
                                                               "windows-1255",
                                                               "windows-1256",
                                                               "windows-1257",
                                                               "windows-1258",
                                                               "cp1252",
                                                               "koi8-r",
                                                               "koi8-u",
                                                               "euc-jp",
                                                               "euc-kr",
                                                               "gbk",
                                                               "gb18030",
                                                               "big5",
                                                               "tis-620"};

// The cast matters where char is signed: byte 0xE9 would be -23 there and pass as less than 0x80.
// Empty text counts as ASCII.
bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

// Splits the input at its first line feed, decodes the rest under that charset and holds the
// result to up to three rules, from the general to the strict. For "koi8-r\nabc" the charset is
// "koi8-r" and the body "abc", which must come out unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto line_end = input.find('\n');
    // A line feed at index 64 still passes, so the charset can be 0 to 64 bytes long.
    if (line_end == std::string_view::npos || line_end > 64) {
        return 0;  // a header value, not a document
    }
    const std::string charset(input.substr(0, line_end));
    // Later line feeds belong to the body. When the first one is the input's last byte, substr
    // starts exactly at the end and gives an empty body.
    const std::string body(input.substr(line_end + 1));

    const std::string decoded = corvane::decode_body(body, charset);
    // Holds for any charset, unknown names included, and whatever bytes the body has.
    FUZZ_CHECK(!corvane::first_invalid_utf8(decoded), "decoded text is valid UTF-8");

    // Lowered only to choose the rules below; decode_body has been given the spelling as declared,
    // so "UTF-8" must behave like "utf-8".
    const std::string name = corvane::ascii_lower(charset);
    if (name.empty() || name == "utf-8" || name == "utf8") {
        // An invalid body is left out because decoding changes it: a stray 0xFF turns into the
        // three bytes of U+FFFD.
        if (!corvane::first_invalid_utf8(body)) {
            FUZZ_CHECK(decoded == body, "a valid UTF-8 body is kept as it is");
        }
    }
    // The charset has to be on the list, since ASCII bytes alone promise nothing: in utf-16le the
    // two bytes of "ab" form the single character U+6261.
    if (is_ascii(body) && std::find(ascii_compatible.begin(), ascii_compatible.end(), name) != ascii_compatible.end()) {
        FUZZ_CHECK(decoded == body, "an ASCII body in an ASCII-compatible charset reads as itself");
    }
    return 0;
}
