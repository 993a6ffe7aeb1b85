# Builds the page template from its pieces and writes it as a C++ byte array.
# Inputs: DOCUMENT, STYLESHEETS and SCRIPTS (lists, in order), TEMPLATE_OUT, SOURCE_OUT.
file(READ ${DOCUMENT} document)

# Joins the pieces, each ending in exactly one line feed, so no piece runs into the next.
function(join_pieces out_var)
  set(joined "")
  foreach(piece IN LISTS ARGN)
    file(READ ${piece} text)
    string(APPEND joined "${text}")
    if(NOT text MATCHES "\n$")
      string(APPEND joined "\n")
    endif()
  endforeach()
  set(${out_var} "${joined}" PARENT_SCOPE)
endfunction()
join_pieces(stylesheet ${STYLESHEETS})
join_pieces(script ${SCRIPTS})

# Each include marker stands alone on its line; drop the trailing line feed of the pieces
# so the document's own line structure stays as written.
string(REGEX REPLACE "\n$" "" stylesheet "${stylesheet}")
string(REGEX REPLACE "\n$" "" script "${script}")

string(FIND "${document}" "{{CALENDAR_CSS}}" css_at)
string(FIND "${document}" "{{CALENDAR_SCRIPT}}" script_at)
if(css_at EQUAL -1 OR script_at EQUAL -1)
  message(FATAL_ERROR "calendar.html lacks the {{CALENDAR_CSS}} or {{CALENDAR_SCRIPT}} marker")
endif()
string(REPLACE "{{CALENDAR_CSS}}" "${stylesheet}" document "${document}")
string(REPLACE "{{CALENDAR_SCRIPT}}" "${script}" document "${document}")
file(WRITE ${TEMPLATE_OUT} "${document}")

file(READ ${TEMPLATE_OUT} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(('\\\\x[0-9a-f][0-9a-f]',){32})" "\\1\n" bytes "${bytes}")
file(WRITE ${SOURCE_OUT}
"// Generated from page/ at build time; edit the files there instead.
#include <cstddef>
#include <string_view>

namespace corvane {
namespace {
constexpr char page_template_bytes[] = {
${bytes}
'\\0'};
}  // namespace

std::string_view calendar_page_template() {
    return {page_template_bytes, ${byte_count}};
}
}  // namespace corvane
")
