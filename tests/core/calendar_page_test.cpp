// The calendar page generator: data text, title, dates, substitution points and the export template.
#include <gtest/gtest.h>

#include "calendar_page.hpp"
#include "console_lines.hpp"
#include "fixtures.hpp"

using namespace corvane;

using corvane::testing::sample_course;

namespace {

// tm counts years from 1900 and months from 0, so at(2026, 1, 5, 15, 7) stores 126 and 0. The
// weekday and the day of the year stay 0, so a format that prints either would show a wrong value.
std::tm at(int year, int month, int day, int hour, int minute) {
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    return when;
}

// Undoes base64_encode for the template test without calling it. The text may hold just the 64
// alphabet characters and closing padding, because the position found for each character is used
// without a check.
std::string base64_decode(std::string_view text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    unsigned value = 0;
    int bits = 0;
    for (const char c : text) {
        if (c == '=') {
            break;
        }
        // Each character adds six bits, and a byte leaves as soon as eight are waiting. For
        // "Zg==", Z is 25 and g is 32, giving 1632 with 12 bits; shifting right by 4 yields 102,
        // the letter f. The four bits left over are dropped at the first "=". Bits already written
        // out stay above the waiting ones, and the 0xFF mask hides them.
        value = (value << 6) | static_cast<unsigned>(alphabet.find(c));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return bytes;
}

TEST(DataText, OneLineWithSpacedSeparatorsNonAsciiKeptAndLessThanEscaped) {
    const std::string text = courses_data_text({sample_course("1", "Caf\xC3\xA9 </script> \"q\" \\")});
    EXPECT_EQ(text,
              "[{\"status\": \"OPEN\", \"crn\": \"1\", \"subject\": \"GEOG\", \"course_num\": \"1001\", "
              "\"section\": \"01\", \"title\": \"Caf\xC3\xA9 \\u003c/script> \\\"q\\\" \\\\\", \"credits\": \"3.00\", "
              "\"instructor\": \"Halvorsen, M\", \"days\": \"MW\", \"time\": {\"start\": \"02:20PM\", \"end\": "
              "\"03:35PM\", \"raw\": \"02:20PM - 03:35PM\"}, \"dates\": \"01/12/26 - 04/27/26\", \"building\": "
              "\"Harlow Hall\", \"room\": \"204\", \"course_number\": \"GEOG 1001\"}]");
    EXPECT_EQ(courses_data_text({}), "[]");
    // Two records show the separator between objects, a comma and one space on the same line.
    const std::string two = courses_data_text({sample_course("1", "a"), sample_course("2", "b")});
    EXPECT_NE(two.find("\"GEOG 1001\"}, {\"status\": \"OPEN\", \"crn\": \"2\""), std::string::npos);
}

TEST(Title, NamesTheTermWhenYearAndSemesterAreGiven) {
    // The semester must match a two-digit code exactly, so "04" and "1" both read as Unknown. A
    // missing year or semester, or an empty year, drops the whole term from the title.
    const std::tuple<std::optional<std::string>, std::optional<std::string>, const char*> cases[] = {
        {"2026", "01", "Corvane Courses - Spring 2026"}, {"2026", "02", "Corvane Courses - Summer 2026"},
        {"2026", "03", "Corvane Courses - Fall 2026"},   {"2026", "04", "Corvane Courses - Unknown 2026"},
        {"2027", "1", "Corvane Courses - Unknown 2027"}, {std::nullopt, "01", "Corvane Courses"},
        {"2026", std::nullopt, "Corvane Courses"},       {"", "01", "Corvane Courses"},
    };
    for (const auto& [year, semester, title] : cases) {
        EXPECT_EQ(calendar_title(year, semester), title);
    }
}

TEST(GenerationDate, EnglishMonthsTwoDigitDaysAndTwelveHourClock) {
    // The hours pin the edges of the twelve-hour clock: 0:00 is 12:00 AM, 12:30 is 12:30 PM and
    // 15:07 is 03:07 PM.
    const std::tuple<std::tm, const char*, const char*> cases[] = {
        {at(2026, 1, 5, 15, 7), "January 05, 2026", "January 05, 2026 at 03:07 PM"},
        {at(2026, 12, 31, 0, 0), "December 31, 2026", "December 31, 2026 at 12:00 AM"},
        {at(2025, 9, 15, 12, 30), "September 15, 2025", "September 15, 2025 at 12:30 PM"},
        {at(2026, 3, 1, 11, 59), "March 01, 2026", "March 01, 2026 at 11:59 AM"},
    };
    for (const auto& [when, date, date_time] : cases) {
        EXPECT_EQ(generation_date(when), date);
        EXPECT_EQ(generation_date_time(when), date_time);
    }
}

TEST(Base64, StandardAlphabetWithPadding) {
    // Inputs of one, two and three bytes cover both paddings and none. The high bytes reach the
    // last two alphabet characters: FB FF splits into 62, 63 and 60, which is "+/8" and one "=".
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"\xFF\xFE\xFD", "//79"}, {"\xFB\xFF", "+/8="},
    };
    for (const auto& [bytes, encoded] : cases) {
        EXPECT_EQ(base64_encode(bytes), encoded);
    }
}

// The members initialise in the order they are declared, and each needs the one before it: inputs
// takes the courses and page is built from inputs. Reordering them would read an object not yet
// constructed.
class GeneratedPage : public ::testing::Test {
protected:
    // "$&" and "$'" are replacement patterns in regular expression substitution. They must reach
    // the page as plain text, so a fill that interprets them would break the comparisons below.
    std::vector<Course> courses{sample_course("1", "Caf\xC3\xA9 $& $' </script>"), sample_course("2", "Maps")};
    PageInputs inputs{courses,
                      "2026",
                      "01",
                      at(2026, 1, 5, 15, 7),
                      "https://project.example/x?a=1&b=2",
                      "https://project.example/issues"};
    std::string page = build_calendar_page(inputs);
};

TEST_F(GeneratedPage, FillsEverySubstitutionPoint) {
    EXPECT_NE(page.find("<title>Corvane Courses - Spring 2026</title>"), std::string::npos);
    EXPECT_NE(page.find("🗓️ Corvane Courses - Spring 2026"), std::string::npos);
    EXPECT_NE(page.find("Interactive Course Schedule | Scraped from Corvane website on January 05, 2026"),
              std::string::npos);
    EXPECT_NE(page.find("Scraped on January 05, 2026 at 03:07 PM | "), std::string::npos);
    EXPECT_NE(page.find("\n        const courses = " + courses_data_text(courses) + ";\n"), std::string::npos);
    // The ampersand in the project address has to appear as &amp; because it lands inside an HTML
    // attribute.
    EXPECT_NE(page.find("href=\"https://project.example/x?a=1&amp;b=2\""), std::string::npos);
    EXPECT_NE(page.find("href=\"https://project.example/issues\""), std::string::npos);
    for (const char* token : {"{{TITLE}}", "{{GENERATED_DATE}}", "{{COURSES_DATA}}", "{{GENERATED_DATETIME}}",
                              "{{PROJECT_URL}}", "{{ISSUES_URL}}", "{{CALENDAR_CSS}}", "{{CALENDAR_SCRIPT}}"}) {
        EXPECT_EQ(page.find(token), std::string::npos) << token;
    }
    EXPECT_EQ(page.find("$' </script>"), std::string::npos);
}

TEST_F(GeneratedPage, TemplateLineStandsBeforeTheFirstCourseDeclaration) {
    const std::string prefix = "const EXPORT_TEMPLATE_B64 = \"";
    const auto line = page.find(prefix);
    ASSERT_NE(line, std::string::npos);
    const auto line_end = page.find("\";\n        const courses = ", line);
    ASSERT_NE(line_end, std::string::npos);
    // line_end is the position of the closing quote. The quote, the semicolon, the newline and
    // eight spaces make 11 characters, so the declaration starts right after them. As find returns
    // the first match, this also proves that no earlier declaration exists.
    EXPECT_EQ(page.find(courses_declaration), line_end + 11);
    // A newline and eight spaces are 9 characters, so the constant begins directly after its
    // indentation.
    EXPECT_EQ(page.rfind("\n        ", line), line - 9);
}

TEST_F(GeneratedPage, DecodedTemplateWithDataGivesBackThePageWithoutItsTemplateLine) {
    const std::string prefix = "const EXPORT_TEMPLATE_B64 = \"";
    const auto line = page.find(prefix);
    const auto encoded_begin = line + prefix.size();
    // Base64 text contains no quote, so the next quote is the end of the constant.
    const auto encoded_end = page.find('"', encoded_begin);
    const std::string template_text =
        base64_decode(std::string_view(page).substr(encoded_begin, encoded_end - encoded_begin));

    const auto placeholder = template_text.find(courses_placeholder);
    ASSERT_NE(placeholder, std::string::npos);
    std::string rebuilt = template_text;
    // Replacing by position and length inserts the data literally, "$&" included.
    rebuilt.replace(placeholder, courses_placeholder.size(), courses_data_text(courses));

    std::string without_line = page;
    // Erasing starts after the constant's own indentation, which then serves the declaration that
    // moves up into its place.
    without_line.erase(line, encoded_end + 11 - line);  // the constant, its closing quote, ";", "\n" and eight spaces
    EXPECT_EQ(rebuilt, without_line);
    // The template must carry the placeholder and not a second copy of the course data.
    EXPECT_EQ(template_text.find(courses_data_text(courses)), std::string::npos);
}

TEST(GeneratedPageEdge, EmptyListTurnsOnlyTheDataPositionIntoThePlaceholder) {
    const std::vector<Course> none;
    // An empty list is written as "[]", and the declaration must still receive it as its value.
    // Without year and semester the title has no term.
    const std::string page = build_calendar_page({none, std::nullopt, std::nullopt, at(2026, 1, 5, 9, 0), "p", "i"});
    EXPECT_NE(page.find("<title>Corvane Courses</title>"), std::string::npos);
    EXPECT_NE(page.find("const courses = [];"), std::string::npos);
}

TEST(GeneratedPageEdge, WritesTheFileAndReportsIt) {
    corvane::testing::TemporaryFolder folder;
    const auto target = (folder / "calendar.html").string();
    std::ostringstream out;
    StreamSink console(out);
    generate_html_calendar({sample_course("1", "x")}, target, "2026", "03", console);
    EXPECT_EQ(out.str(), "✓ Calendar saved to: " + target + "\n");
    // The file is read back through a separate call, so the generator must have finished writing
    // it by the time it returns.
    const std::string written = corvane::testing::read_file(target);
    EXPECT_NE(written.find("<title>Corvane Courses - Fall 2026</title>"), std::string::npos);
}

}  // namespace
