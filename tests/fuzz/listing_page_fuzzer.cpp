// Fuzz target: a saved listing page through the text-mode scrape, then the course file and the page's data text.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "calendar_page.hpp"
#include "course.hpp"
#include "course_scraper.hpp"
#include "data_text_reader.hpp"
#include "fuzz_check.hpp"
#include "text.hpp"

namespace {

using corvane::Course;

// Checks the shape alone, so "99:99PM" would pass. The length gives the width of the hour:
// "02:20PM" has 7 characters, so the colon is at index 2, and "9:05AM" has 6, so it is at index 1.
// Other lengths fail the size test before a character is read.
bool is_clock_time(std::string_view text) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const std::size_t hour = text.size() == 7 ? 2 : 1;
    if (text.size() != hour + 5) {
        return false;
    }
    return digit(text[0]) && (hour == 1 || digit(text[1])) && text[hour] == ':' && digit(text[hour + 1]) &&
           digit(text[hour + 2]) && (text[hour + 3] == 'A' || text[hour + 3] == 'P') && text[hour + 4] == 'M';
}

// What every record the scrape returns promises, whatever the page held.
void check_record(const Course& course) {
    // The fields are taken by pointer, so one loop covers them without copying the texts. A text
    // field added to Course has to be added here too, or its encoding goes unchecked.
    for (const std::string* field :
         {&course.status, &course.crn, &course.subject, &course.course_num, &course.section, &course.title,
          &course.credits, &course.instructor, &course.days, &course.time.start, &course.time.end, &course.time.raw,
          &course.dates, &course.building, &course.room, &course.course_number}) {
        FUZZ_CHECK(!corvane::first_invalid_utf8(*field), "every field is UTF-8 text");
    }
    // The empty test is needed on its own: find_first_not_of also returns npos for an empty
    // string, so a record without days would pass the letter test.
    FUZZ_CHECK(!course.days.empty() && course.days.find_first_not_of("MTWRF") == std::string::npos,
               "days are day letters, at least one");
    FUZZ_CHECK(is_clock_time(course.time.start) && is_clock_time(course.time.end), "times are clock times");
    FUZZ_CHECK(course.time.raw == course.time.start + " - " + course.time.end, "raw is start - end");
    FUZZ_CHECK(!course.room.empty() && !course.dates.empty(), "room and dates are never empty");
    // A record with subject "GEOG" and number "1001" must say "GEOG 1001". With an empty number
    // the section takes its place after the space.
    FUZZ_CHECK(
        course.course_number == course.subject + " " + (course.course_num.empty() ? course.section : course.course_num),
        "course_number is derived from subject and number or section");
}

// Takes the records through the course file and back: the text is parsed as JSON, compared with
// what course_to_json gives, and turned into a Course again. An empty list goes the same way and
// must give an empty array.
void check_course_file(const std::vector<Course>& courses) {
    const std::string file = corvane::course_file_text(courses);
    // Plain char may be signed, and a byte such as 0xC3 would then be negative and pass as less
    // than 0x80. The cast makes the comparison hold on either kind of platform.
    for (const char c : file) {
        FUZZ_CHECK(static_cast<unsigned char>(c) < 0x80, "the course file is ASCII only");
    }
    // With exceptions switched off, bad JSON comes back as a discarded value, so the failure is
    // reported by the check below with its message.
    const auto parsed = nlohmann::ordered_json::parse(file, nullptr, false);
    FUZZ_CHECK(!parsed.is_discarded() && parsed.is_array(), "the course file parses as a JSON array");
    // Has to come before the loop, which indexes parsed by the positions in courses.
    FUZZ_CHECK(parsed.size() == courses.size(), "the course file holds every record");
    for (std::size_t i = 0; i < courses.size(); ++i) {
        // The two checks catch different losses. This one compares the JSON values and finds
        // damage done while writing or parsing the text; the next one finds a field that the JSON
        // form itself does not carry.
        FUZZ_CHECK(parsed[i] == corvane::course_to_json(courses[i]), "the course file holds the same record");
        FUZZ_CHECK(corvane::course_from_json(parsed[i]) == courses[i], "the record reads back unchanged");
    }
}

// Reads the page's data text with the strict reader and compares the result with the records' own
// JSON, both as script values. Text that is valid but holds another value fails just like text
// that cannot be read.
void check_data_text(const std::vector<Course>& courses) {
    const std::string data = corvane::courses_data_text(courses);
    std::string error;
    const auto read = corvane::fuzzing::read_data_text(data, error);
    // The check below aborts with a fixed message, so the reader's own reason has to be printed
    // before it.
    if (!read) {
        std::fprintf(stderr, "data text not read: %s\n", error.c_str());
    }
    FUZZ_CHECK(read.has_value(), "the data text is JavaScript data of the strict grammar");
    // Made as an array explicitly, because a default JSON value is null and a page without courses
    // would then be compared with null instead of an empty list.
    auto expected = nlohmann::ordered_json::array();
    for (const auto& course : courses) {
        expected.push_back(corvane::course_to_json(course));
    }
    FUZZ_CHECK(*read == corvane::fuzzing::script_value_of(expected), "the data text holds the same records");
}

}  // namespace

// Builds its scraper, sink and CRN set anew on each call, so one input cannot affect the result of
// the next and a saved finding replays by itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built from pointer and length, so zero bytes inside the input stay part of the page text.
    std::string text(reinterpret_cast<const char*>(data), size);
    if (text.empty()) {
        return 0;  // no page text is no text mode
    }
    corvane::FunctionSink quiet({});  // the progress events are not under test
    corvane::CourseScraper scraper({}, {{std::string(), std::move(text)}}, quiet);
    const std::vector<Course> courses = scraper.scrape();

    // insert() reports false in second when the CRN is already in the set, which is how a repeated
    // record is found.
    std::unordered_set<std::string> crns;
    for (const auto& course : courses) {
        check_record(course);
        FUZZ_CHECK(crns.insert(course.crn).second, "one record per CRN");
    }
    check_course_file(courses);
    check_data_text(courses);
    return 0;
}
