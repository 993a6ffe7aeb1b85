// Writing output files whole: a failed write never leaves half a file or destroys the previous one.
#pragma once

#include <filesystem>
#include <string_view>

namespace corvane {

// Writes content to a temporary file in the target's folder and renames it over the target.
// Throws std::runtime_error with a user-facing message when the file cannot be written.
void write_file_atomically(const std::filesystem::path& path, std::string_view content);

}  // namespace corvane
