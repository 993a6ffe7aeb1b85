// The course record and the course file: the one data type every part of the system shares.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace corvane {

struct CourseTime {
    std::string start;  // clock time as listed, e.g. "02:20PM"
    std::string end;
    std::string raw;  // start + " - " + end

    bool operator==(const CourseTime&) const = default;
};

inline constexpr const char* not_specified = "Not specified";
inline constexpr const char* default_dates = "01/12/26 - 04/27/26";

struct Course {
    std::string status;
    std::string crn;
    std::string subject;
    std::string course_num;
    std::string section;
    std::string title;
    std::string credits;
    std::string instructor;
    std::string days;
    CourseTime time;
    std::string dates = default_dates;
    std::string building = not_specified;
    std::string room = not_specified;
    std::string course_number;

    bool operator==(const Course&) const = default;
};

// The record as a JSON object with its fourteen keys in record order.
nlohmann::ordered_json course_to_json(const Course& course);

// Reads a record back from a JSON object; missing keys stay empty. Used by tools and tests.
Course course_from_json(const nlohmann::json& value);

// The course file's text: two-space indentation, ASCII only, "[]" for an empty list, no final line break.
std::string course_file_text(const std::vector<Course>& courses);

// Writes the course file whole (the previous file stays on failure); throws std::runtime_error
// with a user-facing message when it cannot be written.
void write_course_file(const std::vector<Course>& courses, const std::filesystem::path& path);

}  // namespace corvane
