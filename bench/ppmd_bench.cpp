// The PPMd variant H model's decoding speed beside 7zz's own: each input is packed by 7zz with
// PPMd, then decoded in process by the model (under 7z's range coder, as the tests drive it) and
// by `7zz x -so`, the best of three turns each, and both speeds and their ratio printed side by
// side in one run. The ratio should stay above 0.5 (within twice 7zz's time).
// Usage: ppmd_bench [megabytes of each input]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/archive/ppmd/ppmd_model.h"
#include "platform/archive/ppmd/seven_zip_packed_stream.h"
#include "platform/archive/ppmd/seven_zip_range_coder.h"
#include "support/host_files.h"
#include "support/sample_data.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs body up to the given number of turns and returns the shortest time in seconds, since the
// fastest turn is the one least disturbed by other work on the machine. The first turn that
// returns false ends it with -1, which no real duration can be, so callers test for a negative
// result.
double BestSeconds(int turns, const auto& body) {
    double best = 1e30;
    for (int i = 0; i < turns; ++i) {
        const auto start = Clock::now();
        if (!body()) return -1;
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

struct Input {
    const char* name;
    SampleBytes bytes;
};

}  // namespace

int main(int argc, char** argv) {
    const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 8;
    // The shift counts in units of 1,048,576 bytes, so the default 8 gives 8,388,608 bytes per
    // input.
    const std::size_t size = megabytes << 20;
    if (!HaveTool("7zz")) {
        std::printf("skipped: 7zz is not installed\n");
        return 0;
    }
    // The bench's own executable serves as the sample of machine code, repeated until it reaches
    // the size and then cut to it exactly.
    SampleBytes program = ReadFileBytes("/proc/self/exe");
    SampleBytes programs;
    while (programs.size() < size) programs.insert(programs.end(), program.begin(), program.end());
    programs.resize(size);
    const std::vector<Input> inputs = {
        {"text", SampleText(size, 1)},
        {"program", programs},
        {"mixed", JoinSamples({SampleText(size / 2, 2), SampleNoise(size / 2, 2)})}};
    struct Setting {
        unsigned order;
        const char* memory;
    };
    ScratchDir dir;
    int status = 0;
    for (const Input& input : inputs) {
        WriteFileBytes(dir / "IN.BIN", input.bytes);
        for (const Setting& setting : {Setting{6, "16m"}, Setting{16, "64m"}, Setting{32, "1m"}}) {
            // The 7zz command "a" adds to an archive that already exists, so the one from the
            // previous setting has to go first.
            std::filesystem::remove(dir / "OUT.7Z");
            // The first setting gives -m0=PPMd:mem=16m:o=6.
            const std::string method = std::string("-m0=PPMd:mem=") + setting.memory +
                                       ":o=" + std::to_string(setting.order);
            // Filters are switched off so that the stream decodes straight to the input's bytes,
            // which the model's output is compared with; -mhc=off leaves the archive header
            // uncompressed.
            if (RunTool({"7zz", "a", "-t7z", method, "-mhc=off", "-mx=9", "-mf=off", "-bd",
                         "OUT.7Z", "IN.BIN"},
                        dir.Path()) != 0) {
                std::printf("%s: 7zz could not pack it\n", input.name);
                status = 1;
                continue;
            }
            const auto stream = ppmd_test::CutStream(ReadFileBytes(dir / "OUT.7Z"));
            if (!stream) return 1;
            unsigned restarts = 0;
            // Each turn starts a new model and coder, because decoding changes the state of both.
            // The byte comparison is part of the measured time, and one wrong byte makes the
            // result negative.
            const double model = BestSeconds(3, [&] {
                ppmd::Model decoder;
                if (!decoder.Start(stream->order, stream->memory)) return false;
                ppmd_test::SevenZipRangeDecoder coder(stream->bytes);
                for (const std::uint8_t byte : input.bytes)
                    if (decoder.Decode(coder) != byte) return false;
                // Copied out because the decoder ends with the turn.
                restarts = decoder.Restarts();
                return true;
            });
            // This time includes starting the 7zz process, which the model's time has no
            // counterpart for.
            const double tool = BestSeconds(3, [&] {
                return RunTool({"7zz", "x", "-so", "OUT.7Z"}, dir.Path()) == 0;
            });
            if (model < 0 || tool < 0) {
                std::printf("%s o=%u: %s\n", input.name, setting.order,
                            model < 0 ? "decoded wrong" : "7zz failed");
                status = 1;
                continue;
            }
            // Speeds use megabytes of 1,000,000 bytes, so the default input counts as about 8.39
            // MB.
            const double mb = static_cast<double>(input.bytes.size()) / 1e6;
            // Tool time over model time equals model speed over tool speed: 0.4 s against 0.5 s
            // gives 0.80x, and a higher figure favours the model.
            const double ratio = tool / model;
            std::printf(
                "%-8s o=%-2u mem=%-4s restarts %-3u model %6.2f MB/s, 7zz x -so %6.2f MB/s: "
                "%.2fx%s\n",
                input.name, setting.order, setting.memory, restarts, mb / model, mb / tool, ratio,
                ratio >= 0.5 ? "" : "  (slower than twice 7zz's time)");
            // A slow result only marks the exit status; the remaining settings and inputs still
            // run.
            if (ratio < 0.5) status = 1;
        }
    }
    return status;
}
