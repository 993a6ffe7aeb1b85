// A strict reader of the page's data text, for checking from C++ what the page's script will hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace corvane::fuzzing {

// A JavaScript value of the kinds the data text holds, with strings as the UTF-16 code units a
// script sees. Object members keep their order.
struct ScriptValue {
    enum class Kind { string, object, array };
    Kind kind = Kind::string;
    std::u16string text;
    std::vector<std::u16string> names;  // object member names, in order
    std::vector<ScriptValue> values;    // object member values, or array items

    bool operator==(const ScriptValue&) const = default;
};

// Reads the data text as the script element's JavaScript engine would, accepting only this grammar:
//
//   data    = array
//   value   = string / object / array
//   array   = "[" [ value *( ", " value ) ] "]"
//   object  = "{" [ string ": " value *( ", " string ": " value ) ] "}"
//   string  = '"' *( char / escape ) '"'
//   char    = any UTF-8 encoded character except '"', '\', "<" and U+0000 to U+001F
//   escape  = "\" ( '"' / "\" / "/" / "b" / "f" / "n" / "r" / "t" / "u" 4HEXDIG )
//
// Every text of this grammar is both JSON and a JavaScript expression, and the two agree on its value:
// the escapes are common to both and mean the same code units (a "\u" escape is one UTF-16 code unit,
// so a pair of them is one character beyond U+FFFF); the raw characters allowed are those a JavaScript
// string literal takes (no line feed or carriage return; U+2028 and U+2029 are allowed since ES2019).
// With no "<" at all, the text can neither close the page's script element nor open an HTML comment
// inside it. The separators are exactly the generator's ", " and ": ". Object keys are compared as
// written, so a repeated key shows as a difference instead of JavaScript's silent last-one-wins.
//
// Returns nothing, with the reason in `error`, for any text outside the grammar.
std::optional<ScriptValue> read_data_text(std::string_view text, std::string& error);

// What a script holds after reading a JSON value of strings, objects and arrays.
ScriptValue script_value_of(const nlohmann::ordered_json& value);

// The UTF-16 code units of valid UTF-8 text; nothing when the text is not valid UTF-8.
std::optional<std::u16string> utf16_of(std::string_view utf8);

}  // namespace corvane::fuzzing
