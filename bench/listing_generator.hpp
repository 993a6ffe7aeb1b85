// Builds large listing pages shaped like the schedule site's, for benchmarks.
#pragma once

#include <string>

namespace corvane::bench {

// A listing page of `rows` course rows (a few duplicates, hidden and ARR rows among them),
// with the surrounding page chrome of a real saved page; about 1 KB per row.
std::string generate_listing(int rows);

}  // namespace corvane::bench
