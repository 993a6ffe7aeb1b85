// Test tool: writes a calendar page with the real generator from a JSON course list.
// usage: corvane_test_page COURSES.json OUTPUT.html [YEAR SEMESTER]
#include <fstream>
#include <iostream>
#include <sstream>

#include "calendar_page.hpp"
#include "course.hpp"

int main(int argc, char* argv[]) {
    if (argc != 3 && argc != 5) {
        std::cerr << "usage: corvane_test_page COURSES.json OUTPUT.html [YEAR SEMESTER]\n";
        return 2;
    }
    try {
        std::ifstream input(argv[1]);
        const auto list = nlohmann::json::parse(input);
        std::vector<corvane::Course> courses;
        for (const auto& item : list) {
            courses.push_back(corvane::course_from_json(item));
        }
        std::optional<std::string> year;
        std::optional<std::string> semester;
        if (argc == 5) {
            year = argv[3];
            semester = argv[4];
        }
        corvane::write_calendar_page(courses, argv[2], year, semester);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "corvane_test_page: " << error.what() << '\n';
        return 1;
    }
}
