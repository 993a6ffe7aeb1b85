// Test tool: writes the course file with the core's writer from a JSON course list.
// usage: corvane_test_course_file COURSES.json OUTPUT.json
#include <fstream>
#include <iostream>

#include "course.hpp"
#include "file_output.hpp"

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::cerr << "usage: corvane_test_course_file COURSES.json OUTPUT.json\n";
        return 2;
    }
    try {
        std::ifstream input(argv[1]);
        std::vector<corvane::Course> courses;
        for (const auto& item : nlohmann::json::parse(input)) {
            courses.push_back(corvane::course_from_json(item));
        }
        corvane::write_file_atomically(argv[2], corvane::course_file_text(courses));
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "corvane_test_course_file: " << error.what() << '\n';
        return 1;
    }
}
