/*
 * Converts course records to JSON and back, and writes a list of them as the course file.
 * write_course_file gets its text from course_file_text, which passes each course through
 * course_to_json; course_from_json is the way back.
 */
#include "course.hpp"

#include "file_output.hpp"

namespace corvane {

// ordered_json keeps keys in the order they are assigned here, where plain json would sort them by
// name, so reordering these lines changes the file.
nlohmann::ordered_json course_to_json(const Course& course) {
    nlohmann::ordered_json time;
    time["start"] = course.time.start;
    time["end"] = course.time.end;
    time["raw"] = course.time.raw;

    nlohmann::ordered_json record;
    record["status"] = course.status;
    record["crn"] = course.crn;
    record["subject"] = course.subject;
    record["course_num"] = course.course_num;
    record["section"] = course.section;
    record["title"] = course.title;
    record["credits"] = course.credits;
    record["instructor"] = course.instructor;
    record["days"] = course.days;
    record["time"] = std::move(time);
    record["dates"] = course.dates;
    record["building"] = course.building;
    record["room"] = course.room;
    record["course_number"] = course.course_number;
    return record;
}

namespace {
// A missing key and a null both give an empty string; a value of another type gives its JSON text,
// so the number 12345 becomes "12345".
std::string text_of(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return {};
    }
    return found->is_string() ? found->get<std::string>() : found->dump();
}
}  // namespace

// A missing "dates", "building" or "room" ends up empty, because the assignments overwrite the
// defaults that Course starts with.
Course course_from_json(const nlohmann::json& value) {
    Course course;
    course.status = text_of(value, "status");
    course.crn = text_of(value, "crn");
    course.subject = text_of(value, "subject");
    course.course_num = text_of(value, "course_num");
    course.section = text_of(value, "section");
    course.title = text_of(value, "title");
    course.credits = text_of(value, "credits");
    course.instructor = text_of(value, "instructor");
    course.days = text_of(value, "days");
    if (const auto time = value.find("time"); time != value.end() && time->is_object()) {
        course.time = {text_of(*time, "start"), text_of(*time, "end"), text_of(*time, "raw")};
    }
    course.dates = text_of(value, "dates");
    course.building = text_of(value, "building");
    course.room = text_of(value, "room");
    course.course_number = text_of(value, "course_number");
    return course;
}

std::string course_file_text(const std::vector<Course>& courses) {
    // Made an array explicitly, because a default-made value is null and an empty list would print
    // "null" instead of "[]".
    auto list = nlohmann::ordered_json::array();
    for (const auto& course : courses) {
        list.push_back(course_to_json(course));
    }
    // ensure_ascii writes every other character as a lower-case \uXXXX escape (surrogate pairs
    // beyond U+FFFF); text that is not valid UTF-8 never reaches here, but replace rather than throw.
    return list.dump(2, ' ', true, nlohmann::json::error_handler_t::replace);
}

// The text is complete before the file is touched.
void write_course_file(const std::vector<Course>& courses, const std::filesystem::path& path) {
    write_file_atomically(path, course_file_text(courses));
}

}  // namespace corvane
