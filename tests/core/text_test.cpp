// UTF-8 helpers and body decoding: Unicode white space, invalid bytes, character counts.
#include <gtest/gtest.h>

#include "http_client.hpp"
#include "text.hpp"

using namespace corvane;

namespace {

TEST(Trim, StripsUnicodeWhiteSpaceIncludingNoBreakSpace) {
    const std::pair<std::string, std::string> cases[] = {
        {"  a b  ", "a b"},
        {"\xC2\xA0"
         "x\xC2\xA0",
         "x"},
        {"\xE3\x80\x80"
         "x\xE2\x80\x83",
         "x"},  // ideographic space, em space
        {"\t\n\v\f\r x", "x"},
        {"\xE2\x80\x8B"
         "x",
         "\xE2\x80\x8B"
         "x"},  // zero-width space is not white space
        {"   ", ""},
        {"", ""},
    };
    for (const auto& [text, trimmed] : cases) {
        EXPECT_EQ(trim(text), trimmed);
    }
}

TEST(Utf8, FindsAndRepairsInvalidSequences) {
    EXPECT_FALSE(first_invalid_utf8("Caf\xC3\xA9 \xF0\x9F\x8C\x8D"));
    EXPECT_EQ(first_invalid_utf8("ab\xC3"), 2U);
    EXPECT_EQ(first_invalid_utf8("a\xED\xA0\x80"), 1U);  // surrogate
    EXPECT_EQ(first_invalid_utf8("\xC0\xAF"), 0U);       // overlong
    EXPECT_EQ(repair_utf8("a\xFF"
                          "b"),
              "a\xEF\xBF\xBD"
              "b");
}

TEST(Utf8, FirstCharactersCountsCharactersNotBytes) {
    EXPECT_EQ(first_characters("Caf\xC3\xA9s", 4), "Caf\xC3\xA9");
    EXPECT_EQ(first_characters("ab", 45), "ab");
}

TEST(LineEndings, CrLfAndCrBecomeLf) {
    EXPECT_EQ(normalize_line_endings("a\r\nb\rc\n\r\n"), "a\nb\nc\n\n");
}

TEST(DecodeBody, FollowsTheDeclaredCharset) {
    EXPECT_EQ(decode_body("Caf\xE9", "iso-8859-1"), "Caf\xC3\xA9");
    EXPECT_EQ(decode_body("\x93q\x94", "windows-1252"), "\xE2\x80\x9Cq\xE2\x80\x9D");
    EXPECT_EQ(decode_body("Caf\xC3\xA9", ""), "Caf\xC3\xA9");
    EXPECT_EQ(decode_body("bad\xFF", "utf-8"), "bad\xEF\xBF\xBD");
    EXPECT_EQ(decode_body("plain", "no-such-charset"), "plain");
    // The decoder holds a letter back until it knows no combining mark follows: the last one too.
    EXPECT_EQ(decode_body("abc", "windows-1258"), "abc");
    EXPECT_EQ(decode_body("Vi\xEA\xF2t", "windows-1258"), "Vi\xE1\xBB\x87t");
    EXPECT_EQ(decode_body("\x82\xA0\x82", "shift_jis"), "\xE3\x81\x82\xEF\xBF\xBD");
    EXPECT_EQ(decode_body(std::string("a\0b", 3), "utf-16le"), "a\xEF\xBF\xBD");
}

}  // namespace
