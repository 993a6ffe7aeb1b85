#include "saved_page.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "text.hpp"

namespace corvane {

std::string read_saved_page(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        throw std::runtime_error("Cannot read '" + path + "': it is a folder, not a saved page");
    }
    if (!file) {
        throw std::runtime_error("Cannot read '" + path + "': " + std::strerror(errno));
    }
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad()) {
        throw std::runtime_error("Cannot read '" + path + "': " + std::strerror(errno));
    }
    std::string text = std::move(content).str();
    if (text.find('\0') != std::string::npos) {
        throw std::runtime_error("'" + path + "' is a binary file, not a saved web page");
    }
    if (const auto bad = first_invalid_utf8(text)) {
        throw std::runtime_error("'" + path + "' is not valid UTF-8 text (invalid byte at offset " +
                                 std::to_string(*bad) + ")");
    }
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.erase(0, 3);
    }
    return normalize_line_endings(text);
}

}  // namespace corvane
