// The data text reader that the listing fuzz target checks against: it must take what the script
// reads as the same value, and refuse everything the script would read otherwise or not at all.
#include <gtest/gtest.h>

#include "data_text_reader.hpp"

using corvane::fuzzing::read_data_text;
using corvane::fuzzing::script_value_of;
using corvane::fuzzing::ScriptValue;

namespace {

ScriptValue string_value(std::u16string text) {
    return {ScriptValue::Kind::string, std::move(text), {}, {}};
}

}  // namespace

TEST(DataTextReader, ReadsTheValueAScriptHolds) {
    struct Case {
        const char* text;
        std::u16string value;
    };
    const Case cases[] = {
        {R"(["plain"])", u"plain"},
        {R"(["\u003c/script>"])", u"</script>"},
        {"[\"\\ud83d\\ude00 \xF0\x9F\x98\x80\"]", u"\U0001F600 \U0001F600"},
        {R"(["\ud800"])", std::u16string(1, char16_t{0xD800})},  // a lone surrogate escape is one code unit
        {"[\"\xE2\x80\xA8\xE2\x80\xA9\"]", u"\u2028\u2029"},
        {R"(["\"\\\/\b\f\n\r\t"])", u"\"\\/\b\f\n\r\t"},
        {R"(["$&$'"])", u"$&$'"},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto read = read_data_text(c.text, error);
        ASSERT_TRUE(read) << c.text << ": " << error;
        ASSERT_EQ(read->values.size(), 1U) << c.text;
        EXPECT_EQ(read->values[0], string_value(c.value)) << c.text;
    }
}

TEST(DataTextReader, KeepsMemberOrderAndComparesWithTheRecordsJson) {
    std::string error;
    const auto read = read_data_text(R"([{"b": "1", "a": {"x": "\u00e9"}}, {}])", error);
    ASSERT_TRUE(read) << error;
    const auto expected = nlohmann::ordered_json::parse(R"([{"b": "1", "a": {"x": "é"}}, {}])");
    EXPECT_EQ(*read, script_value_of(expected));
    const auto reordered = nlohmann::ordered_json::parse(R"([{"a": {"x": "é"}, "b": "1"}, {}])");
    EXPECT_NE(*read, script_value_of(reordered));
}

TEST(DataTextReader, RefusesTextTheScriptWouldReadOtherwise) {
    const char* const refused[] = {
        R"([{"a":"b"}])",      // not the generator's separators
        R"([ "a"])",           // stray white space
        "[\"</script>\"]",     // would end the script element
        "[\"<!--\"]",          // would open an HTML comment inside it
        "[\"line\nbreak\"]",   // a raw line feed ends a JavaScript string literal
        "[\"cr\rhere\"]",      // so does a raw carriage return
        "[\"tab\there\"]",     // JSON allows no raw control character
        R"(["\x41"])",         // JavaScript-only escape
        R"(["\'"])",           // JavaScript-only escape
        R"(["\u12"])",         // cut-off escape
        "[\"\xC3\"]",          // invalid UTF-8
        "[\"\xED\xA0\x80\"]",  // an encoded surrogate is not UTF-8
        R"(["a")",             // unterminated array
        R"(["a)",              // unterminated string
        R"(["a"];)",           // text after the data
        R"([1])",              // the data holds only texts
        R"({"a": "b"})",       // a list, not an object
        "",
    };
    for (const char* text : refused) {
        std::string error;
        EXPECT_FALSE(read_data_text(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}
