// Replays a stored corpus through a fuzz target, so that every test run checks the inputs that
// once crashed or hung a parser. Usage: replay_<name> <corpus directory>...
// A corpus folder that is missing or empty fails the run: a replay of nothing checks nothing.
// Each input is handed over in a buffer of its own size, as libFuzzer hands it, so that a read
// past its end is one past the allocation.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The inputs replayed from one folder, or nothing when the folder cannot be read.
std::optional<std::size_t> ReplayFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        std::fprintf(stderr, "corpus folder %s is missing\n", folder.c_str());
        return std::nullopt;
    }
    std::size_t replayed = 0;
    std::filesystem::recursive_directory_iterator entries(folder, ec);
    for (; !ec && entries != std::filesystem::recursive_directory_iterator();
         entries.increment(ec)) {
        if (!entries->is_regular_file()) continue;
        std::ifstream in(entries->path(), std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "corpus input %s cannot be read\n", entries->path().c_str());
            return std::nullopt;
        }
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        ++replayed;
    }
    if (ec) {
        std::fprintf(stderr, "corpus folder %s cannot be read: %s\n", folder.c_str(),
                     ec.message().c_str());
        return std::nullopt;
    }
    return replayed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>...\n", argv[0]);
        return 2;
    }
    // libFuzzer tries the empty input before any of the corpus: so does the replay.
    const std::uint8_t none = 0;
    LLVMFuzzerTestOneInput(&none, 0);
    std::size_t replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const auto count = ReplayFolder(argv[i]);
        if (!count) return 1;
        if (*count == 0) {
            std::fprintf(stderr, "corpus folder %s holds no input files\n", argv[i]);
            return 1;
        }
        replayed += *count;
    }
    std::printf("%zu inputs replayed\n", replayed);
    return 0;
}
