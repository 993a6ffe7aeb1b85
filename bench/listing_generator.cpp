#include "listing_generator.hpp"

#include <array>
#include <sstream>

namespace corvane::bench {

std::string generate_listing(int rows) {
    static constexpr std::array instructors = {"Halvorsen, M",
                                               "Okafor, T",
                                               "Lindqvist, A",
                                               "Brennan, K",
                                               "Tanaka, R",
                                               "Moreau, J",
                                               "Castillo, P",
                                               "Nu\xC3\xB1"
                                               "ez, C"};
    static constexpr std::array days = {"MW", "TR", "MWF", "M", "T", "W", "R", "F"};
    static constexpr std::array buildings = {"Harlow Hall", "Science Center", "Keller Annex", "Whitfield Library"};
    std::ostringstream page;
    page << "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Schedule of Classes</title>"
            "<style>.crseRow1 td { padding: 2px; } .courseListing { width: 100%; }</style>"
            "<script>function goToPage(n) { document.forms.search.pageNum.value = n; document.forms.search.submit(); }"
            "</script></head><body><div id=\"header\"><h1>Corvane University</h1><!-- navigation --></div>"
            "<form name=\"search\"><input type=\"hidden\" name=\"pageNum\" value=\"1\"></form>"
            "<table class=\"courseListing\" cellspacing=\"0\"><thead><tr><th>Status</th><th>CRN</th><th>Course</th>"
            "<th>Section</th><th>Title</th><th>Credits</th><th>Instructor</th><th>Location</th><th>Days/Time</th>"
            "<th>Dates</th></tr></thead><tbody>\n";
    for (int i = 0; i < rows; ++i) {
        const int crn = 20000 + (i % 97 == 0 && i > 0 ? i - 1 : i);  // an occasional duplicate CRN
        const int number = 1000 + (i * 37) % 6000;
        const int start_hour = 9 + i % 12;
        const char* suffix = start_hour >= 12 ? "PM" : "AM";
        const int hour12 = start_hour > 12 ? start_hour - 12 : start_hour;
        std::ostringstream time;
        time << (hour12 < 10 ? "0" : "") << hour12 << ":" << (i % 2 == 0 ? "00" : "30") << suffix << " - "
             << (hour12 < 10 ? "0" : "") << hour12 << ":" << (i % 2 == 0 ? "50" : "45") << suffix;
        const bool hidden = i % 211 == 5;
        const bool arranged = i % 173 == 7;
        page << "<tr class=\"crseRow1 " << (i % 2 == 0 ? "even" : "odd") << "\""
             << (hidden ? " style=\"display:none\"" : "") << ">"
             << "<td class=\"status\">" << (i % 5 == 0 ? "CLOSED" : "OPEN") << "</td>"
             << "<td class=\"crn\">" << crn << "</td>"
             << "<td class=\"course\"><span style=\"font-weight:bold\">GEOG</span>&nbsp;"
             << "<a href=\"/mod/pws/coursedetail.cfm?crn=" << crn << "\" title=\"Course details\"><span>" << number
             << "</span></a></td>"
             << "<td class=\"section\">" << (i % 3 + 1 < 10 ? "0" : "") << i % 3 + 1 << "</td>"
             << "<td class=\"title\"><span class=\"title-text\">Topics in Geography " << i
             << ": Landscapes, Regions &amp; Spatial Change</span></td>"
             << "<td class=\"credits\">3.00</td>"
             << "<td class=\"instructor\"><a href=\"mailto:faculty@corvane.example\">"
             << instructors[static_cast<std::size_t>(i) % instructors.size()] << "</a></td>"
             << "<td class=\"location\"><a href=\"/maps/building.cfm?id=" << i % 4 << "\">"
             << buildings[static_cast<std::size_t>(i) % buildings.size()] << "</a> " << 100 + i % 40 << "</td>"
             << "<td class=\"daytime\"><span class=\"days\">" << days[static_cast<std::size_t>(i) % days.size()]
             << "</span><br><span class=\"time\">" << (arranged ? "ARR" : time.str()) << "</span></td>"
             << "<td class=\"dates\">01/12/26 - 04/27/26</td></tr>\n"
             << "<tr class=\"detailRow\"><td colspan=\"10\"><div class=\"notes\">Section notes: lab fee applies; "
                "field trips on two Saturdays. Prerequisite: GEOG 1001 or permission of instructor.</div></td></tr>\n";
    }
    page << "</tbody></table><div class=\"pagination\"><a href=\"javascript:goToPage('1')\">1</a></div>"
            "<div id=\"footer\">&copy; Corvane University</div></body></html>\n";
    return page.str();
}

}  // namespace corvane::bench
