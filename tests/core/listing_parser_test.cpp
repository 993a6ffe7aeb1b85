// The listing page rules: clock times, day letters, locations, day-time cells and which rows count.
#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "listing_parser.hpp"

using namespace corvane;
using corvane::testing::course_row;
using corvane::testing::listing_page;
using corvane::testing::ListingRow;

namespace {

// Checks the listing parser from its text helpers up to whole pages. Tables of strings go to the
// readers for times, days, day-time cells and locations; after that, pages built from fixture rows
// or raw HTML go through read_course_rows. The page tests mostly start from a row known to be
// readable and change one part, so a wrong count or field points at that part. Several odd results
// in the page tests follow directly from the helper rules fixed earlier.
struct TimeCase {
    const char* text;
    bool found;
    const char* start;
    const char* end;
};

TEST(ParseTime, ReadsTheLeftmostClockRange) {
    // The hour takes at most two digits and needs no word break before it, so "112:30PM" reads as
    // 12:30PM. ARR rejects the text even when a full range stands before it. Lower-case pm, a
    // space before PM, the word "to" and one-digit minutes give no match.
    const TimeCase cases[] = {
        {"02:20PM - 03:35PM", true, "02:20PM", "03:35PM"},
        {"02:20PM-03:35PM", true, "02:20PM", "03:35PM"},
        {"9:05AM   -\t10:00AM", true, "9:05AM", "10:00AM"},
        {"9:05AM\xC2\xA0-\xC2\xA0"
         "10:00AM",
         true, "9:05AM", "10:00AM"},  // no-break spaces
        {"MW 112:30PM - 1:45PM", true, "12:30PM", "1:45PM"},
        {"08:00AM - 08:50AM and 10:00AM - 10:50AM", true, "08:00AM", "08:50AM"},
        {"", false, "", ""},
        {"ARR", false, "", ""},
        {"02:20PM - 03:35PM ARR", false, "", ""},
        {"TBA", false, "", ""},
        {"02:20pm - 03:35pm", false, "", ""},
        {"02:20 PM - 03:35 PM", false, "", ""},
        {"02:20PM to 03:35PM", false, "", ""},
        {"2:2PM - 3:35PM", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto time = parse_time(c.text);
        // A fatal check, because the lines below dereference the optional.
        ASSERT_EQ(time.has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(time->start, c.start);
            EXPECT_EQ(time->end, c.end);
            // The raw text is rebuilt from both ends with " - ", so "02:20PM-03:35PM" comes back
            // with spaces that the source did not have.
            EXPECT_EQ(time->raw, std::string(c.start) + " - " + c.end);
        }
    }
}

TEST(ParseDays, KeepsEveryDayLetterInOrder) {
    // Letters are picked out wherever they stand: "MW 02:20PM" gives MWM because the M of PM
    // counts, and "Mon" gives M. Repeats stay, as in RRF. Text without one of the accepted
    // capitals gives no value rather than an empty string.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"MW", "MW"},        {" TR ", "TR"},     {"MWF", "MWF"},       {"M W F", "MWF"}, {"MW 02:20PM", "MWM"},
        {"S", std::nullopt}, {"", std::nullopt}, {"mw", std::nullopt}, {"Mon", "M"},     {"RRF", "RRF"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse_days(text), expected);
    }
}

TEST(SplitDayTime, TwoLinesOrTheLetterRunBeforeTheFirstRange) {
    struct Case {
        const char* text;
        bool found;
        const char* days;
        const char* time;
    };
    // A line break decides first: line one is the days, line two the time, both trimmed, and later
    // lines are dropped. That holds even when line one has a range of its own. Without a break,
    // the days are the first run of day letters, so "Meets TR 11:00AM-12:15PM" gives the M of
    // "Meets" and not TR.
    const Case cases[] = {
        {"MW02:20PM - 03:35PM", true, "MW", "02:20PM - 03:35PM"},
        {"TR\n11:00AM - 12:15PM", true, "TR", "11:00AM - 12:15PM"},
        {"  TR  \n  11:00AM - 12:15PM \nextra", true, "TR", "11:00AM - 12:15PM"},
        {"MW 02:20PM - 03:35PM\n02:20PM - 03:35PM", true, "MW 02:20PM - 03:35PM", "02:20PM - 03:35PM"},
        {"Meets TR 11:00AM-12:15PM", true, "M", "11:00AM-12:15PM"},
        {"TBA", false, "", ""},
        {"02:20PM - 03:35PM", false, "", ""},
        {"MW", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto split = split_day_time(c.text);
        ASSERT_EQ(split.has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(split->days, c.days);
            EXPECT_EQ(split->time, c.time);
        }
    }
}

TEST(ParseLocation, LinkOrWords) {
    struct Case {
        const char* cell_text;
        // No value means that the cell has no link; an empty string means a link without text,
        // which leaves the building empty instead of "Not specified".
        std::optional<std::string> link;
        const char* building;
        const char* room;
    };
    // With a link, its text is the building and what remains of the cell is the room, so "Harlow
    // Hall204" splits without a space. Without one, the last of several words is the room and a
    // single word is the building. The no-break space literal is split before "Annex" because a
    // hex escape would take the A as one more digit.
    const Case cases[] = {
        {"Harlow Hall204", "Harlow Hall", "Harlow Hall", "204"},
        {"Harlow Hall", "Harlow Hall", "Harlow Hall", "Not specified"},
        {"204", "", "", "204"},
        {"", "", "", "Not specified"},
        {"Science Center 110", std::nullopt, "Science Center", "110"},
        {"Online", std::nullopt, "Online", "Not specified"},
        {"Not specified", std::nullopt, "Not specified", "Not specified"},
        {"", std::nullopt, "Not specified", "Not specified"},
        {"Keller\xC2\xA0"
         "Annex B12",
         std::nullopt, "Keller Annex", "B12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell_text);
        const auto location = parse_location(c.cell_text, c.link);
        EXPECT_EQ(location.building, c.building);
        EXPECT_EQ(location.room, c.room);
    }
}

std::vector<Course> read(const std::vector<ListingRow>& rows, std::optional<std::string> subject = std::nullopt) {
    // The page is destroyed on return, so the records that callers inspect must not refer into it.
    const HtmlDocument page(listing_page(rows));
    return read_course_rows(page, subject);
}

TEST(ReadCourseRows, BuildsTheRecordFromTheTenCells) {
    const auto courses = read({course_row("20001", "1001")});
    ASSERT_EQ(courses.size(), 1U);
    const Course& c = courses[0];
    EXPECT_EQ(c.status, "OPEN");
    EXPECT_EQ(c.crn, "20001");
    EXPECT_EQ(c.subject, "GEOG");
    EXPECT_EQ(c.course_num, "1001");
    EXPECT_EQ(c.section, "01");
    EXPECT_EQ(c.title, "Introduction to Geography");
    EXPECT_EQ(c.credits, "3.00");
    EXPECT_EQ(c.instructor, "Halvorsen, M");
    EXPECT_EQ(c.days, "MW");
    EXPECT_EQ(c.time, (CourseTime{"02:20PM", "03:35PM", "02:20PM - 03:35PM"}));
    EXPECT_EQ(c.dates, "01/12/26 - 04/27/26");
    EXPECT_EQ(c.building, "Harlow Hall");
    EXPECT_EQ(c.room, "204");
    EXPECT_EQ(c.course_number, "GEOG 1001");
}

TEST(ReadCourseRows, CellTextJoinsStrippedPiecesAndIgnoresScriptStyleAndComments) {
    ListingRow row = course_row("20001");
    // Each text piece is stripped and then joined with no separator: "Maps &", "Mapping" and
    // "Today" become "Maps &MappingToday". The no-break space before "Today" is stripped like
    // ordinary white space.
    row.title = "  Maps &amp;\n <b>Mapping</b><!-- hidden --><script>var x = 1;</script><style>p{}</style>&nbsp;Today ";
    // No-break spaces go at both ends but stay inside a piece, where the expected text has them as
    // C2 A0.
    row.instructor = "&nbsp;Okafor,&nbsp;T&nbsp;";
    const auto courses = read({row});
    ASSERT_EQ(courses.size(), 1U);
    EXPECT_EQ(courses[0].title, "Maps &MappingToday");
    EXPECT_EQ(courses[0].instructor, "Okafor,\xC2\xA0T");
}

TEST(ReadCourseRows, SkipsRowsThatAreNotReadableCourses) {
    struct Case {
        const char* what;
        ListingRow row;
        std::size_t expected;
    };
    // Changes a copy of the readable row, so each case built with it differs from the plain row in
    // one field.
    auto with = [](auto change) {
        ListingRow row = course_row("20001");
        change(row);
        return row;
    };
    // The row class matches as a part of the attribute, so "crseRow1a" counts. A row is hidden by
    // "display:none" or by the form with one space; with two spaces it is still read. The weekend
    // row has a valid range, but S is no accepted day letter, so the row yields no days and is
    // dropped.
    const Case cases[] = {
        {"plain row", course_row("20001"), 1},
        {"crseRow1 among other classes", with([](ListingRow& r) { r.row_attributes = R"(class="odd crseRow1 x")"; }),
         1},
        {"crseRow1 inside a longer class name", with([](ListingRow& r) { r.row_attributes = R"(class="crseRow1a")"; }),
         1},
        {"no class", with([](ListingRow& r) { r.row_attributes = ""; }), 0},
        {"other class", with([](ListingRow& r) { r.row_attributes = R"(class="crseRow2")"; }), 0},
        {"hidden without space",
         with([](ListingRow& r) { r.row_attributes = R"(class="crseRow1" style="display:none")"; }), 0},
        {"hidden with space",
         with([](ListingRow& r) { r.row_attributes = R"(class="crseRow1" style="color:red; display: none")"; }), 0},
        {"other hiding form is read",
         with([](ListingRow& r) { r.row_attributes = R"(class="crseRow1" style="display:  none")"; }), 1},
        {"ARR time", with([](ListingRow& r) { r.day_time = "ARR"; }), 0},
        {"TBA", with([](ListingRow& r) { r.day_time = "<span>TBA</span>"; }), 0},
        {"weekend only", with([](ListingRow& r) { r.day_time = "S\n10:00AM - 11:00AM"; }), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(read({c.row}).size(), c.expected);
    }
}

TEST(ReadCourseRows, OnlyTablesOfClassCourseListingAreRead) {
    // Ten cells with the location left empty. The nine-cell and eleven-cell variants below show
    // that ten is a minimum: one cell fewer drops the row, one more is ignored.
    const std::string row = R"(<tr class="crseRow1"><td>OPEN</td><td>1</td><td></td><td>01</td><td>T</td><td>3</td>)"
                            R"(<td>I</td><td></td><td>MW 09:00AM - 09:50AM</td><td></td></tr>)";
    const std::string nine_cells = R"(<tr class="crseRow1"><td>OPEN</td><td>1</td><td></td><td>01</td><td>T</td>)"
                                   R"(<td>3</td><td>I</td><td></td><td>MW 09:00AM - 09:50AM</td></tr>)";
    const std::string eleven_cells =
        R"(<tr class="crseRow1"><td>OPEN</td><td>1</td><td></td><td>01</td><td>T</td>)"
        R"(<td>3</td><td>I</td><td></td><td>MW 09:00AM - 09:50AM</td><td></td><td>x</td></tr>)";
    // Unlike the row class, the table class must match as a whole word: "wide courseListing"
    // counts and "courseListings" does not. The class has to be on the table itself, not on an
    // element around it.
    const std::pair<std::string, std::size_t> cases[] = {
        {"<table class=\"courseListing\">" + row + "</table>", 1},
        {"<table class=\"wide courseListing\">" + row + "</table>", 1},
        {"<table class=\"courseListings\">" + row + "</table>", 0},
        {"<table>" + row + "</table>", 0},
        {"<div class=\"courseListing\"><table>" + row + "</table></div>", 0},
        {"<table class=\"courseListing\">" + nine_cells + "</table>", 0},
        {"<table class=\"courseListing\">" + eleven_cells + "</table>", 1},
    };
    for (const auto& [html, expected] : cases) {
        SCOPED_TRACE(html);
        EXPECT_EQ(read_course_rows(HtmlDocument(html), std::nullopt).size(), expected);
    }
}

TEST(ReadCourseRows, SubjectAndCourseNumberFallbacks) {
    ListingRow no_bold = course_row("20001");
    // Neither value is picked up from this markup: the styled span is not taken as the subject,
    // and the number stands directly in the link instead of in a span inside it.
    no_bold.subject_cell = R"(<span style="font-weight: bold">GEOG</span> <a href="#">1001</a>)";
    no_bold.section = "02";

    auto courses = read({no_bold});
    ASSERT_EQ(courses.size(), 1U);
    EXPECT_EQ(courses[0].subject, "");
    EXPECT_EQ(courses[0].course_num, "");
    // With no course number the section takes its place after the subject and a space, so an empty
    // subject leaves " 02".
    EXPECT_EQ(courses[0].course_number, " 02");

    // The subject passed in fills the gap that the row leaves, which turns " 02" into "GEOG 02".
    courses = read({no_bold}, "GEOG");
    ASSERT_EQ(courses.size(), 1U);
    EXPECT_EQ(courses[0].subject, "GEOG");
    EXPECT_EQ(courses[0].course_number, "GEOG 02");
}

TEST(ReadCourseRows, DaysAndTimeInSeparateElementsOrOneTextPiece) {
    ListingRow separate = course_row("1");
    // The two pieces join as "MW02:20PM - 03:35PM", the form without a space that split_day_time
    // also accepts.
    separate.day_time = "<span>MW</span><span>02:20PM - 03:35PM</span>";
    ListingRow two_lines = course_row("2");
    two_lines.day_time = "MW 02:20PM - 03:35PM\n02:20PM - 03:35PM";
    ListingRow empty_dates = course_row("3");
    empty_dates.dates = "&nbsp;";
    const auto courses = read({separate, two_lines, empty_dates});
    ASSERT_EQ(courses.size(), 3U);
    EXPECT_EQ(courses[0].days, "MW");
    EXPECT_EQ(courses[0].time.raw, "02:20PM - 03:35PM");
    // Line one as a whole is the day text, so the M of each PM follows the real MW.
    EXPECT_EQ(courses[1].days, "MWMM");
    EXPECT_EQ(courses[1].time.start, "02:20PM");
    // The no-break space strips to nothing, and the parser then supplies a date range instead of
    // leaving the field empty.
    EXPECT_EQ(courses[2].dates, "01/12/26 - 04/27/26");
}

TEST(ReadCourseRows, MalformedMarkupNeverCrashes) {
    const char* pages[] = {
        "<table class=courseListing><tr class=crseRow1><td>OPEN<td>1<td><td>01<td>T<td>3<td>I<td>X 1<td>MW 09:00AM - 09:50AM<td>",
        "<table class=courseListing><tr class=crseRow1><td><a><span>",
        "</table></tr><td><<<>>>&&&#xFFFFFF;<table class='courseListing'><tr class='crseRow1'>",
        "\xFF\xFE\x00garbage",
    };
    for (const char* html : pages) {
        SCOPED_TRACE(html);
        // Whatever rows come out of these pages, reading them must not throw; the count is checked
        // just for the first page.
        EXPECT_NO_THROW(read_course_rows(HtmlDocument(html), std::nullopt));
    }
    // Every new td closes the one before it, so the unclosed row still has its ten cells and gives
    // one course.
    const auto unclosed = read_course_rows(HtmlDocument(pages[0]), std::nullopt);
    ASSERT_EQ(unclosed.size(), 1U);
    EXPECT_EQ(unclosed[0].building, "X");
}

}  // namespace
