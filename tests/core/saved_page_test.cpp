// Reading a page saved from the browser: UTF-8 text as it is, and a clear error naming the file for
// anything that is no saved page.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "fixtures.hpp"
#include "saved_page.hpp"

namespace {

using corvane::read_saved_page;
using corvane::testing::TemporaryFolder;

// Writes chosen bytes to files in a temporary folder and checks what read_saved_page returns or
// throws for them. Writing in binary mode matters, since the tests depend on exact line ends, byte
// order marks and byte offsets. Accepted input is compared as text, refused input by the full
// message of the runtime_error.
std::string written(const TemporaryFolder& folder, const std::string& name, const std::string& bytes) {
    const auto path = (folder / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(SavedPage, ReadsUtf8TextWithoutItsByteOrderMarkAndWithUnixLineEnds) {
    TemporaryFolder folder;
    const struct {
        const char* name;
        std::string bytes;
        // CR LF and a lone CR both become one LF. An empty file gives an empty string here;
        // refusing it is left to the caller.
        std::string text;
    } cases[] = {
        {"plain.html", "<p>Café 🌍</p>", "<p>Café 🌍</p>"},
        {"bom.html", "\xEF\xBB\xBF<p>a</p>", "<p>a</p>"},
        {"windows.html", "<p>\r\na</p>\r\n", "<p>\na</p>\n"},
        {"old-mac.html", "<p>\ra</p>", "<p>\na</p>"},
        {"empty.html", "", ""},
    };
    for (const auto& [name, bytes, text] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read_saved_page(written(folder, name, bytes)), text);
    }
}

TEST(SavedPage, RefusesWhatIsNoSavedPageNamingTheFile) {
    TemporaryFolder folder;
    const std::string missing = (folder / "missing.html").string();
    // The offset counts bytes from zero: "<p>Caf" fills 0 to 5, so E9 is at 6. The picture bytes
    // need the explicit length of 10, or the string would end at the first zero byte. Their
    // leading 89 is invalid UTF-8 too, so the expected message shows that the binary check wins.
    const struct {
        const char* name;
        std::string path;
        std::string message;
    } cases[] = {
        {"missing", missing, "Cannot read '" + missing + "': No such file or directory"},
        {"a folder", folder.path().string(),
         "Cannot read '" + folder.path().string() + "': it is a folder, not a saved page"},
        {"Latin-1", written(folder, "latin1.html", "<p>Caf\xE9</p>"),
         "'" + (folder / "latin1.html").string() + "' is not valid UTF-8 text (invalid byte at offset 6)"},
        {"binary", written(folder, "picture.png", std::string("\x89PNG\r\n\x1A\n\0\0", 10)),
         "'" + (folder / "picture.png").string() + "' is a binary file, not a saved web page"},
    };
    for (const auto& [name, path, message] : cases) {
        SCOPED_TRACE(name);
        try {
            read_saved_page(path);
            // Records a failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), message);
        }
    }
}

}  // namespace
