// Fixture helpers: sample records, a builder of listing pages shaped like the site's, and temporary folders.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "course.hpp"

namespace corvane::testing {

std::string read_file(const std::filesystem::path& path);

// A complete record (GEOG 1001, MW 02:20PM - 03:35PM, Harlow Hall 204) with this CRN and title.
Course sample_course(const std::string& crn, const std::string& title);

// One course row of a listing table. Cells hold raw HTML, so a test can shape any cell.
struct ListingRow {
    std::string status = "OPEN";
    std::string crn = "20001";
    std::string subject_cell = R"(<span style="font-weight:bold">GEOG</span> <a href="#"><span>1001</span></a>)";
    std::string section = "01";
    std::string title = "Introduction to Geography";
    std::string credits = "3.00";
    std::string instructor = "Halvorsen, M";
    std::string location = R"(<a href="#">Harlow Hall</a> 204)";
    std::string day_time = "<span>MW</span><span>02:20PM - 03:35PM</span>";
    std::string dates = "01/12/26 - 04/27/26";
    std::string row_attributes = R"(class="crseRow1")";
};

// A row for course `number` with CRN `crn`, otherwise the defaults above.
ListingRow course_row(const std::string& crn, const std::string& number = "1001");

// A whole listing page: the rows in one "courseListing" table and, for total_pages > 1,
// pagination links goToPage('1') .. goToPage('N').
std::string listing_page(const std::vector<ListingRow>& rows, int total_pages = 1);

// A temporary folder removed with its contents when the object goes.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace corvane::testing
