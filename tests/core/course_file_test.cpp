// The course file's exact bytes and atomic replacement of output files.
#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

#include "course.hpp"
#include "file_output.hpp"
#include "fixtures.hpp"

using namespace corvane;
using corvane::testing::read_file;
using corvane::testing::TemporaryFolder;

using corvane::testing::sample_course;

namespace {

// Checks how a course list becomes file text and how that text reaches the disk. The first tests
// compare exact output and a round trip through JSON text. The rest write real files in a
// temporary folder of their own, then look at the content, the mode and the number of entries
// left, because a temporary file left over would show up as a second entry.
TEST(CourseFile, ExactLayoutKeyOrderAndAsciiEscapes) {
    const std::string expected =
        "[\n"
        "  {\n"
        "    \"status\": \"OPEN\",\n"
        "    \"crn\": \"1\",\n"
        "    \"subject\": \"GEOG\",\n"
        "    \"course_num\": \"1001\",\n"
        "    \"section\": \"01\",\n"
        "    \"title\": \"Caf\\u00e9 \\ud83c\\udf0d \\\"Maps\\\" \\\\ <b>\\u2028\",\n"
        "    \"credits\": \"3.00\",\n"
        "    \"instructor\": \"Halvorsen, M\",\n"
        "    \"days\": \"MW\",\n"
        "    \"time\": {\n"
        "      \"start\": \"02:20PM\",\n"
        "      \"end\": \"03:35PM\",\n"
        "      \"raw\": \"02:20PM - 03:35PM\"\n"
        "    },\n"
        "    \"dates\": \"01/12/26 - 04/27/26\",\n"
        "    \"building\": \"Harlow Hall\",\n"
        "    \"room\": \"204\",\n"
        "    \"course_number\": \"GEOG 1001\"\n"
        "  },\n"
        "  {\n"
        "    \"status\": \"OPEN\",\n";
    const std::string text = course_file_text(
        {sample_course("1", "Caf\xC3\xA9 \xF0\x9F\x8C\x8D \"Maps\" \\ <b>\xE2\x80\xA8"), sample_course("2", "x")});
    EXPECT_TRUE(text.starts_with(expected)) << text;
    EXPECT_TRUE(text.ends_with("    \"course_number\": \"GEOG 1001\"\n  }\n]"));
    // Without the cast, a signed char would make bytes such as 0xC3 negative, and they would pass
    // as less than 0x80.
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
}

TEST(CourseFile, EmptyListIsTwoBrackets) {
    EXPECT_EQ(course_file_text({}), "[]");
}

TEST(CourseFile, JsonRoundTripKeepsEveryField) {
    const Course course = sample_course("7", "Caf\xC3\xA9");
    EXPECT_EQ(course_from_json(nlohmann::json::parse(course_to_json(course).dump())), course);
}

TEST(AtomicWrite, ReplacesTheFileWholeAndLeavesNoTemporaryFiles) {
    TemporaryFolder folder;
    const auto target = folder / "out.json";
    write_file_atomically(target, "first");
    ::chmod(target.c_str(), 0640);
    // The second write must carry over the 0640 set just before, not give the replacement a mode
    // of its own.
    write_file_atomically(target, "second");
    EXPECT_EQ(read_file(target), "second");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640U);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(AtomicWrite, AFailedWriteKeepsThePreviousFileAndLeavesNoHalfFile) {
    TemporaryFolder folder;
    const auto target = folder / "out.json";
    write_file_atomically(target, "previous");

    // A file size limit makes the write fail part-way, whatever rights the test runs with.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // The default action of SIGXFSZ ends the process; when it is ignored, the oversized write
    // returns an error instead.
    const auto saved_handler = std::signal(SIGXFSZ, SIG_IGN);
    // Copying the saved limits keeps the hard limit, so the soft one can be raised again without
    // special rights.
    rlimit small = saved;
    // The new content is 20 bytes, so the write can't complete under a limit of 4.
    small.rlim_cur = 4;
    ::setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(write_file_atomically(target, "a longer new content"), std::runtime_error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and handler are process-wide, so both are put back before other tests run.
    std::signal(SIGXFSZ, saved_handler);

    EXPECT_EQ(read_file(target), "previous");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(AtomicWrite, MissingFolderOrAFolderAsTargetIsAClearError) {
    TemporaryFolder folder;
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {folder / "missing" / "out.json", "No such file or directory"},
        {folder.path(), "Is a directory"},
        {"", "empty name"},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path.string());
        try {
            write_file_atomically(path, "x");
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            // Looks for a part of the message, leaving the wording around it free.
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
