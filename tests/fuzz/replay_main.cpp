// Runs a fuzz target's checks over saved inputs (seed corpus and kept findings) in the ordinary build.
// usage: REPLAY FILE_OR_FOLDER...
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

// Defined by the fuzz target this program is linked with. The signature and the C linkage must
// match that definition, or the link fails.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Returns 1 for a file that cannot be opened and 0 otherwise. A broken check never gets back here,
// because FUZZ_CHECK aborts the process.
int replay(const std::filesystem::path& file) {
    std::ifstream input(file, std::ios::binary);
    if (!input) {
        std::cerr << "cannot read " << file << '\n';
        return 1;
    }
    // Stream buffer iterators hand over raw bytes, so white space and line ends reach the target
    // as they were saved.
    const std::vector<char> bytes{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    // Flushed with endl before the target runs: abort() need not flush the stream, and this line
    // tells which input was being replayed when a check failed.
    std::cout << "replaying " << file.string() << " (" << bytes.size() << " bytes)" << std::endl;
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return 0;
}

}  // namespace

// Takes files and folders in one argument list. Folders are read one level deep, and files in them
// that start with a dot or end in .md are passed over.
int main(int argc, char* argv[]) {
    int failures = 0;
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                if (entry.is_regular_file() && entry.path().filename().string().front() != '.' &&
                    entry.path().extension() != ".md") {
                    failures += replay(entry.path());
                    ++replayed;
                }
            }
        } else if (std::filesystem::exists(path)) {
            // A file named directly is replayed whatever its name, since the filter applies to
            // folder entries.
            failures += replay(path);
            ++replayed;
        }
    }
    std::cout << replayed << " inputs replayed" << std::endl;
    return failures == 0 ? 0 : 1;
}
