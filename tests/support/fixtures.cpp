/*
 * Builds in-memory inputs for tests and manages their scratch files. The record and row builders
 * start from fixed values and take a few fields from the caller; the page builder joins rows into
 * HTML without escaping, so markup in a cell lands in the page unchanged. The folder object
 * creates its directory on construction and deletes it on destruction, so paths taken from it are
 * usable only while it lives.
 */
#include "fixtures.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <stdlib.h>

namespace corvane::testing {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::ostringstream content;
    // An empty file yields an empty string: inserting no characters sets failbit on the string
    // stream, but str() still works.
    content << file.rdbuf();
    return std::move(content).str();
}

Course sample_course(const std::string& crn, const std::string& title) {
    Course course;
    course.status = "OPEN";
    course.crn = crn;
    course.subject = "GEOG";
    course.course_num = "1001";
    course.section = "01";
    course.title = title;
    course.credits = "3.00";
    course.instructor = "Halvorsen, M";
    course.days = "MW";
    course.time = {"02:20PM", "03:35PM", "02:20PM - 03:35PM"};
    course.building = "Harlow Hall";
    course.room = "204";
    // Repeats subject and course_num joined by a space, so a change to either must be made here
    // too.
    course.course_number = "GEOG 1001";
    return course;
}

ListingRow course_row(const std::string& crn, const std::string& number) {
    ListingRow row;
    row.crn = crn;
    row.subject_cell = R"(<span style="font-weight:bold">GEOG</span> <a href="#"><span>)" + number + "</span></a>";
    return row;
}

std::string listing_page(const std::vector<ListingRow>& rows, int total_pages) {
    std::ostringstream page;
    page << "<!DOCTYPE html><html><head><title>Schedule of Classes</title>"
            "<script>function goToPage(n) { document.forms[0].pageNum.value = n; }</script></head><body>\n"
            "<table class=\"courseListing\">\n<tr><th>Status</th><th>CRN</th><th>Course</th></tr>\n";
    for (const auto& row : rows) {
        page << "<tr " << row.row_attributes << "><td>" << row.status << "</td><td>" << row.crn << "</td><td>"
             << row.subject_cell << "</td><td>" << row.section << "</td><td>" << row.title << "</td><td>" << row.credits
             << "</td><td>" << row.instructor << "</td><td>" << row.location << "</td><td>" << row.day_time
             << "</td><td>" << row.dates << "</td></tr>\n";
    }
    page << "</table>\n";
    if (total_pages > 1) {
        page << "<div class=\"pagination\">";
        for (int number = 1; number <= total_pages; ++number) {
            page << "<a href=\"javascript:goToPage('" << number << "')\">" << number << "</a> ";
        }
        page << "</div>\n";
    }
    page << "</body></html>\n";
    return page.str();
}

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-test-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so pattern must be a writable buffer and
    // names the real folder only after the call succeeds.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace corvane::testing
