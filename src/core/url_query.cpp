#include "url_query.hpp"

#include <algorithm>

#include "text.hpp"

namespace corvane {

std::optional<std::string> query_parameter(std::string_view url, std::string_view name) {
    const auto question = url.find('?');
    if (question == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view query = url.substr(question + 1);
    query = query.substr(0, query.find('#'));
    while (true) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const auto equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == name) {
            return std::string(pair.substr(equals + 1));
        }
        if (amp == std::string_view::npos) {
            return std::nullopt;
        }
        query.remove_prefix(amp + 1);
    }
}

std::string term_id_of(std::string_view url) {
    return query_parameter(url, "termId").value_or(std::string());
}

std::optional<ListingTerm> listing_term(std::string_view url) {
    const std::string term = term_id_of(url);
    if (term.size() != 6 || !std::all_of(term.begin(), term.end(), is_ascii_digit)) {
        return std::nullopt;
    }
    return ListingTerm{term.substr(0, 4), term.substr(4, 2)};
}

std::optional<std::string> listing_subject(std::string_view url) {
    const auto value = query_parameter(url, "subjId");
    if (!value) {
        return std::nullopt;
    }
    const auto end = std::find_if(value->begin(), value->end(), [](char c) { return c < 'A' || c > 'Z'; });
    if (end == value->begin()) {
        return std::nullopt;
    }
    return std::string(value->begin(), end);
}

}  // namespace corvane
