// Per format of the engine's table that TAVORIN_FORMATS=all adds: makes archives with the
// formats' tools (ZOO with the tests' encoder, RAR from real archives of the tests' data, since
// no tool here makes either), takes FILE_ID.DIZ out of each in process (identification
// included), then runs the format's reference tool once per archive, and prints both times and
// their ratio, side by side in one run. Usage: formats_bench [archives per format]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/archive/archive_formats.h"
#include "platform/archive/byte_reader.h"
#include "platform/archive/crc32.h"
#include "platform/archive/libarchive/rar_headers.h"
#include "platform/archive/lzw_test_encoder.h"
#include "platform/archive/zoo/zoo_builder.h"
#include "platform/posix/posix_file_system.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs argv in directory with its output thrown away; false when it could not run or failed.
bool Run(const std::vector<std::string>& argv, const fs::path& directory) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

using Bytes = std::vector<std::uint8_t>;

Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// ZOO, LZW-packed, from the directory's BODY.TXT and FILE_ID.DIZ.
bool MakeZoo(const fs::path& dir) {
    std::vector<zootest::Entry> entries;
    for (const char* name : {"BODY.TXT", "FILE_ID.DIZ"}) {
        const Bytes original = ReadAll(dir / name);
        entries.push_back({name, 1, lzwtest::ZooLzw(original), original, false, false, "", ""});
    }
    WriteAll(dir / "A.BIN", zootest::Archive(entries));
    return true;
}

// A real RAR archive of the tests' data with its member from named FILE_ID.DIZ in its header,
// the header's CRC made anew.
bool MakeRar(const fs::path& dir, const char* file, const std::string& from) {
    Bytes rar = ReadAll(fs::path(TAVORIN_SOURCE_DIR) /
                        "tests/platform/archive/libarchive/rar_archives" / file);
    const std::string to = "FILE_ID.DIZ";
    using namespace libarchive;
    using archive::Le16;
    using archive::Le32;
    for (std::size_t at = 7; at + Rar4FileFixed <= rar.size();) {
        const unsigned flags = Le16(&rar[at + Rar4BlockFlagsAt]);
        const unsigned size = Le16(&rar[at + Rar4BlockSizeAt]);
        const std::uint32_t data =
            (flags & Rar4LongBlock) != 0 ? Le32(&rar[at + Rar4BlockDataSizeAt]) : 0;
        const unsigned nameSize = Le16(&rar[at + Rar4FileNameSizeAt]);
        if (size < Rar4BlockBase) return false;
        const auto nameAt = static_cast<std::ptrdiff_t>(at + Rar4FileFixed);
        if (rar[at + Rar4BlockTypeAt] == Rar4FileBlock && nameSize == from.size() &&
            std::equal(from.begin(), from.end(), rar.begin() + nameAt)) {
            Bytes header(rar.begin() + static_cast<std::ptrdiff_t>(at), rar.begin() + nameAt);
            header.insert(header.end(), to.begin(), to.end());
            header.insert(header.end(), rar.begin() + nameAt + nameSize,
                          rar.begin() + static_cast<std::ptrdiff_t>(at + size));
            header[Rar4BlockSizeAt] = static_cast<std::uint8_t>(header.size());
            header[Rar4BlockSizeAt + 1] = static_cast<std::uint8_t>(header.size() >> 8);
            header[Rar4FileNameSizeAt] = static_cast<std::uint8_t>(to.size());
            header[Rar4FileNameSizeAt + 1] = 0;
            const std::uint32_t crc = Crc32(std::span<const std::uint8_t>(header).subspan(2));
            header[0] = static_cast<std::uint8_t>(crc);
            header[1] = static_cast<std::uint8_t>(crc >> 8);
            rar.erase(rar.begin() + static_cast<std::ptrdiff_t>(at),
                      rar.begin() + static_cast<std::ptrdiff_t>(at + size));
            rar.insert(rar.begin() + static_cast<std::ptrdiff_t>(at), header.begin(), header.end());
            WriteAll(dir / "A.BIN", rar);
            return true;
        }
        at += size + data;
    }
    return false;
}

// RAR 2.9: a 20 KB member and, after it, one of 20 bytes, both PPMd.
bool MakeRar29(const fs::path& dir) {
    return MakeRar(dir, "test_read_format_rar_compress_best.rar", "testdir\\test.txt");
}

// RAR 2.9 LZ, by the program's own decoder: a 200 KB program under the x86 filter.
bool MakeRar29Lz(const fs::path& dir) {
    return MakeRar(dir, "test_read_format_rar_filter.rar", "bsdcat.exe");
}

// RAR 2.9 LZ, solid: the second of two members of 2 KB.
bool MakeRar29Solid(const fs::path& dir) { return MakeRar(dir, "rar3-solid.rar", "stest2.txt"); }

// RAR 2.9 PPMd, by the program's own decoder: a 20 KB page, the archive's first member.
bool MakeRar29Ppmd(const fs::path& dir) {
    return MakeRar(dir, "test_read_format_rar_compress_best.rar", "LibarchiveAddingTest.html");
}

// RAR 2.9 PPMd, solid: the second member, a block that goes on with the first's model.
bool MakeRar29PpmdSolid(const fs::path& dir) {
    return MakeRar(dir, "testfile.rar3.solid.cbr", "testfile.jpg");
}

// RAR 2.0: the last member (16 KB, LZ) after six of its size, packed at every level.
bool MakeRar20(const fs::path& dir) { return MakeRar(dir, "test_v2.rar", "pMM.bin"); }

// RAR 1.5: the last member (15 KB of text) after a program and a picture.
bool MakeRar15(const fs::path& dir) { return MakeRar(dir, "Rar15.rar", "TECT.TXT"); }

struct Bench {
    const char* format;
    std::vector<std::string> make;       // makes A.BIN from FILE_ID.DIZ and BODY.TXT
    std::vector<std::string> reference;  // extracts FILE_ID.DIZ from A.BIN; "A.BIN" replaced
    bool (*build)(const fs::path& dir) = nullptr;  // makes A.BIN in place of a tool
};

const Bench Benches[] = {
    {"LZH",
     {"lha", "a1o5", "A.BIN", "BODY.TXT", "FILE_ID.DIZ"},
     {"lhasa", "-pq", "A.BIN", "FILE_ID.DIZ"}},
    {"ARC",
     {"arc", "a", "A.BIN", "BODY.TXT", "FILE_ID.DIZ"},
     {"nomarch", "-p", "A.BIN", "FILE_ID.DIZ"}},
    {"7Z",
     {"7zz", "a", "-bd", "-t7z", "A.BIN", "BODY.TXT", "FILE_ID.DIZ"},
     {"7zz", "e", "-so", "A.BIN", "FILE_ID.DIZ"}},
    {"TAR",
     {"tar", "czf", "A.BIN", "BODY.TXT", "FILE_ID.DIZ"},
     {"bsdtar", "-xOf", "A.BIN", "FILE_ID.DIZ"}},
    {"CAB",
     {"gcab", "-cz", "A.BIN", "BODY.TXT", "FILE_ID.DIZ"},
     {"bsdtar", "-xOf", "A.BIN", "FILE_ID.DIZ"}},
    {"ZOO", {"the tests' encoder"}, {"unar", "-q", "-o", "-", "A.BIN", "FILE_ID.DIZ"}, MakeZoo},
    {"RAR", {"the tests' data"}, {"unar", "-q", "-o", "-", "A.BIN", "FILE_ID.DIZ"}, MakeRar29},
    {"RAR", {"the tests' data"}, {"bsdtar", "-xOf", "A.BIN", "FILE_ID.DIZ"}, MakeRar29},
    {"RAR2", {"the tests' data"}, {"unar", "-q", "-o", "-", "A.BIN", "FILE_ID.DIZ"}, MakeRar20},
    {"RAR1.5", {"the tests' data"}, {"unar", "-q", "-o", "-", "A.BIN", "FILE_ID.DIZ"}, MakeRar15},
    {"RAR3", {"the tests' data"}, {"unar", "-q", "-o", "-", "A.BIN", "FILE_ID.DIZ"}, MakeRar29Lz},
    {"RARS",
     {"the tests' data"},
     {"unar", "-q", "-o", "-", "A.BIN", "FILE_ID.DIZ"},
     MakeRar29Solid},
    {"RARP", {"the tests' data"}, {"unar", "-q", "-o", "-", "A.BIN", "FILE_ID.DIZ"}, MakeRar29Ppmd},
    {"RARQ",
     {"the tests' data"},
     {"unar", "-q", "-o", "-", "A.BIN", "FILE_ID.DIZ"},
     MakeRar29PpmdSolid},
};

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 200;
    std::string pattern = (fs::temp_directory_path() / "formats-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    const fs::path dir = pattern;
    {
        std::ofstream(dir / "FILE_ID.DIZ") << "A description of a few lines\r\nfor the bench\r\n";
        std::ofstream body(dir / "BODY.TXT");
        for (int i = 0; i < 2000; ++i) body << "line " << i << " of the body text\r\n";
    }
    PosixFileSystem files;
    int status = 0;
    for (const Bench& bench : Benches) {
        fs::remove(dir / "A.BIN");
        if (bench.build != nullptr ? !bench.build(dir) : !Run(bench.make, dir)) {
            std::printf("%-4s skipped: %s cannot make the archive\n", bench.format,
                        bench.make[0].c_str());
            continue;
        }
        std::vector<fs::path> copies;
        for (std::size_t i = 0; i < count; ++i) {
            copies.push_back(dir / ("C" + std::to_string(i) + ".BIN"));
            fs::copy_file(dir / "A.BIN", copies.back(), fs::copy_options::overwrite_existing);
        }
        const fs::path target = dir / "OUT.DIZ";
        std::size_t found = 0;
        const auto engineStart = Clock::now();
        for (const fs::path& copy : copies) {
            const Identification id = IdentifyArchive(files, copy);
            if (id.format != nullptr && id.format->extract(files, copy, "FILE_ID.DIZ", target,
                                                           nullptr) == ExtractOutcome::Extracted)
                ++found;
            fs::remove(target);
        }
        const Clock::duration engine = Clock::now() - engineStart;
        std::size_t ran = 0;
        const auto toolStart = Clock::now();
        for (const fs::path& copy : copies) {
            std::vector<std::string> args = bench.reference;
            for (std::string& arg : args)
                if (arg == "A.BIN") arg = copy.string();
            if (Run(args, dir)) ++ran;
        }
        const Clock::duration tool = Clock::now() - toolStart;
        const double ratio = Milliseconds(tool) / Milliseconds(engine);
        std::printf(
            "%-4s %zu archives, %zu found: engine %.1f us, %s %.1f us per archive: %.1fx%s\n",
            bench.format, copies.size(), found,
            1000 * Milliseconds(engine) / static_cast<double>(count), bench.reference[0].c_str(),
            1000 * Milliseconds(tool) / static_cast<double>(count), ratio,
            ratio >= 20 ? "" : "  (under 20x)");
        if (found != count || ran != count || ratio < 20) status = 1;
        for (const fs::path& copy : copies) fs::remove(copy);
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return status;
}
