// The one reader of a listing URL's query parameters, and what the run takes from them: the term and the subject.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The value of the first parameter named exactly `name` in the URL's query: after the first "?", pairs
// split at "&", up to a "#". Taken as written (no percent-decoding); none when there is no such parameter.
std::optional<std::string> query_parameter(std::string_view url, std::string_view name);

// The termId value ("202603"), empty when the URL names none.
std::string term_id_of(std::string_view url);

// The year and semester code of a termId of six digits ("2026", "03"); none when the termId is missing or
// is not six digits.
struct ListingTerm {
    std::string year;
    std::string semester;
};
std::optional<ListingTerm> listing_term(std::string_view url);

// The subject code: the capital letters A to Z that begin the subjId value ("GEOG"); none when it begins
// with none.
std::optional<std::string> listing_subject(std::string_view url);

}  // namespace corvane
