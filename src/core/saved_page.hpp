// A listing page the user saved from a browser, read back as text.
#pragma once

#include <string>

namespace corvane {

// Reads the whole file as UTF-8 text (a byte-order mark dropped, CR LF and CR read as LF).
// Throws std::runtime_error naming the file when it is missing, a folder, binary or not UTF-8.
std::string read_saved_page(const std::string& path);

}  // namespace corvane
