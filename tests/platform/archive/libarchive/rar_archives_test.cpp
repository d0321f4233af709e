// Real RAR archives of every version (rar_archives/, from other projects' test data: see the README
// there), read member for member through libarchive and checked against the CRC-32 the archive
// records and against what unar extracts. What the library cannot decode must count as missing:
// never bytes other than the member's.
#include <cerrno>
#include <gtest/gtest.h>

#include "platform/archive/crc32.h"
#include "platform/archive/libarchive/library_reader.h"
#include "platform/archive/libarchive/library_session.h"
#include "platform/archive/libarchive/rar20_members.h"
#include "support/host_files.h"
#include "support/sample_data.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::filesystem::path Archives =
    std::filesystem::path(TAVORIN_SOURCE_DIR) / "tests/platform/archive/libarchive/rar_archives";

enum class Expect {
    Decoded,    // Extracted, its bytes the member's
    Encrypted,  // Encrypted, whatever the library makes of the data
};

struct Case {
    const char* file;
    const char* member;
    std::uint32_t crc;  // as the archive records it
    Expect expect;
    const char* what;
};

const Case Cases[] = {
    {"seektest.rar", "stest1.txt", 0xc5b7e6a2, Expect::Decoded, "2.9 LZ, best"},
    {"seektest.rar", "stest2.txt", 0xc5b7e6a2, Expect::Decoded, "2.9 stored after LZ"},
    {"test_read_format_rar_compress_best.rar", "LibarchiveAddingTest.html", 0x5e05a663,
     Expect::Decoded, "2.9 PPMd"},
    {"rar3-solid.rar", "stest1.txt", 0xc5b7e6a2, Expect::Decoded, "2.9 solid, first member"},
    {"rar3-solid.rar", "stest2.txt", 0xc5b7e6a2, Expect::Decoded,
     "2.9 solid, later member (which libarchive 3.6 refuses), by the program's own decoder"},
    {"testfile.rar3.solid.cbr", "testfile.png", 0xafb0ac62, Expect::Decoded, "2.9 solid, PPMd"},
    {"testfile.rar3.solid.cbr", "testfile.jpg", 0xda70b16c, Expect::Decoded,
     "2.9 solid, PPMd, later member (which libarchive 3.6 refuses): a block that goes on with "
     "the model, with an escape byte of its own"},
    {"unicode.rar", "\u0443\u0438\u0438\u043e\u043e\u0442\u0438\u0432\u043b.txt", 0x6751fc53,
     Expect::Decoded, "2.9 solid, PPMd, first member"},
    {"unicode.rar", "\U0001d400\U0001d401\U0001d401\U0001d402.txt", 0x6751fc53, Expect::Decoded,
     "2.9 solid, PPMd, second member: a block that goes on with the model as it is"},
    {"test_read_format_rar_filter.rar", "bsdcat.exe", 0x4db10349, Expect::Decoded,
     "2.9 LZ with the x86 filter"},
    {"rar5-crc.rar", "stest1.txt", 0xc5b7e6a2, Expect::Decoded, "5 compressed"},
    {"rar5-crc.rar", "stest2.txt", 0xc5b7e6a2, Expect::Decoded, "5 stored"},
    {"rar5-solid-qo.rar", "stest2.txt", 0xc5b7e6a2, Expect::Decoded, "5 solid, fourth member"},
    {"test_read_format_rar3_lowdist_reset.rar", "lowdist-reset.bin", 0x6ff838dc, Expect::Decoded,
     "2.9 LZ that libarchive 3.6 fails on, by the program's own decoder"},
    {"rar2-unix-owner.rar", "file.txt", 0x7e3265a8, Expect::Decoded,
     "2.0 compressed, decoded by the program's own decoder"},
    {"test_v2.rar", "p1.bin", 0x10751aba, Expect::Decoded, "2.0, fastest"},
    {"test_v2.rar", "p2.bin", 0x10751aba, Expect::Decoded, "2.0, fast"},
    {"test_v2.rar", "p3.bin", 0x10751aba, Expect::Decoded, "2.0, normal"},
    {"test_v2.rar", "p4.bin", 0x10751aba, Expect::Decoded, "2.0, good"},
    {"test_v2.rar", "p5.bin", 0x10751aba, Expect::Decoded, "2.0, best"},
    {"test_v2.rar", "pMM.bin", 0x10751aba, Expect::Decoded, "2.0, multimedia setting"},
    {"test_v2solid5.rar", "p5_solid.bin", 0x10751aba, Expect::Decoded,
     "2.0 solid, second member, from the first's window"},
    {"rar15-comment.rar", "FILE1.TXT", 0xe27f07a9, Expect::Decoded,
     "1.5 compressed, decoded by the program's own decoder"},
    {"Rar15.rar", "TECT.TXT", 0x9bd160fa, Expect::Decoded, "1.5 compressed, 15 KB of text"},
    {"rar15-comment.rar", "FILE2.TXT", 0x3c4306f7, Expect::Decoded,
     "1.5 stored, archive and member comments in the headers"},
    {"rar202-comment-nopsw.rar", "FILE2.TXT", 0x785fc3e3, Expect::Decoded,
     "2.0 stored, archive comment in the main header"},
    {"test_read_format_rar4_encrypted.rar", "b.txt", 0xa9fa1485, Expect::Encrypted,
     "2.9 encrypted"},
    {"test_read_format_rar4_encrypted.rar", "c.txt", 0x949a3d35, Expect::Decoded,
     "2.9 stored beside encrypted members"},
    {"rar5-psw.rar", "stest1.txt", 0xba28eeea, Expect::Encrypted, "5 encrypted, compressed"},
    {"rar5-psw.rar", "stest2.txt", 0xba28eeea, Expect::Encrypted, "5 encrypted, stored"},
};

// What unar extracts as the archive's member, or nothing (also when it reports a failure: it
// fails on rar15-comment.rar's 7-byte compressed member, reading ahead past its data).
std::optional<Bytes> UnarMember(const ScratchDir& dir, const std::filesystem::path& archive,
                                const std::string& member) {
    std::filesystem::remove_all(dir.Path() / "ref");
    if (RunTool({"unar", "-q", "-D", "-o", "ref", archive.string(), member}, dir.Path()) != 0)
        return std::nullopt;
    if (!std::filesystem::is_regular_file(dir.Path() / "ref" / member)) return std::nullopt;
    return ReadFileBytes(dir.Path() / "ref" / member);
}

archive::Extraction Read(const Bytes& bytes, std::string_view member) {
    archive::SpanSource source(bytes);
    return libarchive::ExtractRarRoot(source, member);
}

TEST(RarArchives, EachMemberIsDecodedRightOrCountsAsMissing) {
    if (!std::filesystem::is_directory(Archives)) GTEST_SKIP() << Archives << " is absent";
    const bool haveUnar = HaveTool("unar");
    if (!haveUnar) std::cout << "unar is not installed: members checked by their CRC only\n";
    ScratchDir dir;
    for (const Case& c : Cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.member + ": " + c.what);
        const Bytes rar = ReadFileBytes(Archives / c.file);
        const archive::Extraction found = Read(rar, c.member);
        if (c.expect == Expect::Encrypted) {
            EXPECT_EQ(found.outcome, ExtractOutcome::Encrypted);
            EXPECT_NE(found.outcome, ExtractOutcome::Extracted);
            EXPECT_TRUE(found.bytes.empty());
            continue;
        }
        if (c.expect == Expect::Decoded) {
            EXPECT_EQ(found.outcome, ExtractOutcome::Extracted);
        }
        if (found.outcome != ExtractOutcome::Extracted) {
            EXPECT_TRUE(found.bytes.empty());
            continue;
        }
        EXPECT_EQ(Crc32(found.bytes), c.crc);
        if (haveUnar) {
            const std::optional<Bytes> reference = UnarMember(dir, Archives / c.file, c.member);
            if (reference) {
                EXPECT_EQ(found.bytes, *reference);
            }
        }
    }
}

TEST(RarArchives, ADamagedMemberCountsAsMissing) {
    if (!std::filesystem::is_directory(Archives)) GTEST_SKIP() << Archives << " is absent";
    // A byte of each member's packed data changed (offsets as the archives' headers give them).
    const struct {
        const char* file;
        const char* member;
        std::size_t at;
    } damaged[] = {
        {"seektest.rar", "stest1.txt", 64 + 45},
        {"seektest.rar", "stest2.txt", 198 + 1000},
        {"test_read_format_rar_compress_best.rar", "LibarchiveAddingTest.html", 87 + 3000},
        {"rar5-crc.rar", "stest1.txt", 113 + 30},
        {"rar5-crc.rar", "stest2.txt", 229 + 1000},
        {"test_v2.rar", "p3.bin", 33045 + 4000},
        {"test_v2.rar", "pMM.bin", 57711 + 6000},
        {"test_v2solid5.rar", "p5_solid.bin", 8287 + 20},
        {"test_v2solid5.rar", "p5_solid.bin", 58 + 3000},  // in the member before it
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(std::string(d.file) + " " + d.member);
        Bytes rar = ReadFileBytes(Archives / d.file);
        ASSERT_LT(d.at, rar.size());
        rar[d.at] ^= 0x24;
        const archive::Extraction found = Read(rar, d.member);
        EXPECT_NE(found.outcome, ExtractOutcome::Extracted);
        EXPECT_TRUE(found.bytes.empty());
    }
}

class BytesAccess final : public libarchive::RandomAccess {
public:
    explicit BytesAccess(const Bytes& bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override {
        if (offset >= bytes_.size()) return 0;
        const std::size_t n = std::min<std::size_t>(out.size(), bytes_.size() - offset);
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), n, out.begin());
        return n;
    }

private:
    const Bytes& bytes_;
};

// In a solid archive each member passed over on the way is decoded: past the cap the archive is
// refused as a bomb. In one that is not solid, passing a member decodes nothing.
TEST(RarArchives, PassingOverSolidMembersHasTheBombCap) {
    if (!std::filesystem::is_directory(Archives)) GTEST_SKIP() << Archives << " is absent";
    using libarchive::Family;
    WorkBudget budget;
    // stest2.txt comes after three members of 2048 bytes; in rar5-crc.rar after one.
    const Bytes solid = ReadFileBytes(Archives / "rar5-solid-qo.rar");
    EXPECT_EQ(libarchive::FindAndRead(BytesAccess(solid), "stest2.txt", Family::Rar, budget,
                                      std::uint64_t{3} * 2048)
                  .outcome,
              ExtractOutcome::Extracted);
    EXPECT_EQ(libarchive::FindAndRead(BytesAccess(solid), "stest2.txt", Family::Rar, budget,
                                      std::uint64_t{3} * 2048 - 1)
                  .outcome,
              ExtractOutcome::TooLarge);
    const Bytes solid29 = ReadFileBytes(Archives / "rar3-solid.rar");
    EXPECT_EQ(libarchive::FindAndRead(BytesAccess(solid29), "stest2.txt", Family::Rar, budget, 2047)
                  .outcome,
              ExtractOutcome::TooLarge);
    // The program's own RAR 2.9 decoder, which reads that member, counts the same way.
    EXPECT_EQ(
        libarchive::ReadOlderRarMember(BytesAccess(solid29), "stest2.txt", budget, 2048)->outcome,
        ExtractOutcome::Extracted);
    EXPECT_EQ(
        libarchive::ReadOlderRarMember(BytesAccess(solid29), "stest2.txt", budget, 2047)->outcome,
        ExtractOutcome::TooLarge);
    const Bytes plain = ReadFileBytes(Archives / "rar5-crc.rar");
    EXPECT_EQ(
        libarchive::FindAndRead(BytesAccess(plain), "stest2.txt", Family::Rar, budget, 0).outcome,
        ExtractOutcome::Extracted);
}

// Crafted RAR 5 archives of libarchive's own tests that hold bsdtar in a loop, and one whose name
// size has the library ask for 2^52 bytes: the search ends and counts the member as missing. On a
// member name that is not UTF-8 the library ends the whole process if errno is ENOMEM, taking it
// for its own allocation failing: an errno left at that by anything before must not bring it about.
TEST(RarArchives, CraftedArchivesEndTheSearch) {
    if (!std::filesystem::is_directory(Archives)) GTEST_SKIP() << Archives << " is absent";
    for (const char* file : {"test_read_format_rar5_bad_window_sz_in_mltarc_file.rar",
                             "test_read_format_rar5_dirdata.rar", "rar5-huge-name-size.rar"}) {
        SCOPED_TRACE(file);
        const Bytes rar = ReadFileBytes(Archives / file);
        errno = ENOMEM;
        const archive::Extraction found = Read(rar, "FILE_ID.DIZ");
        EXPECT_NE(found.outcome, ExtractOutcome::Extracted);
        EXPECT_TRUE(found.bytes.empty());
    }
}

// A compressed tar of empty members is all headers, which the library decodes as it passes
// them: the stream passed counts against the cap, not only the members' sizes. A spent budget
// stops the search at the library's next call back or member, as damage.
TEST(RarArchives, TheLibrarysWorkIsBounded) {
    if (!HaveTool("tar")) GTEST_SKIP() << "tar is not installed";
    using libarchive::Family;
    ScratchDir dir;
    std::vector<std::string> command = {"tar", "czf", "EMPTY.TGZ"};
    for (int i = 0; i < 100; ++i) {
        const std::string name = "E" + std::to_string(i);
        WriteFileBytes(dir.Path() / name, {});
        command.push_back(name);
    }
    WriteFileBytes(dir.Path() / "FILE_ID.DIZ", {'d', 'i', 'z'});
    command.push_back("FILE_ID.DIZ");
    ASSERT_EQ(RunTool(command, dir.Path()), 0);
    const Bytes tgz = ReadFileBytes(dir.Path() / "EMPTY.TGZ");
    WorkBudget ample;
    EXPECT_EQ(libarchive::FindAndRead(BytesAccess(tgz), "FILE_ID.DIZ", Family::Tar, ample).outcome,
              ExtractOutcome::Extracted);
    EXPECT_EQ(libarchive::FindAndRead(BytesAccess(tgz), "FILE_ID.DIZ", Family::Tar, ample, 50 * 512)
                  .outcome,
              ExtractOutcome::TooLarge);
    WorkBudget spent(std::chrono::nanoseconds(0));
    const libarchive::Found stopped =
        libarchive::FindAndRead(BytesAccess(tgz), "FILE_ID.DIZ", Family::Tar, spent);
    EXPECT_EQ(stopped.outcome, ExtractOutcome::Corrupt);
    EXPECT_TRUE(stopped.bytes.empty());
    // Reading parts of the archive it had not read is the library's progress, which renews the
    // budget: even one of no time lets through a long archive read on to its end.
    WriteFileBytes(dir.Path() / "NOISE.BIN", SampleNoise(3u << 20, 5));
    ASSERT_EQ(RunTool({"tar", "czf", "NOISE.TGZ", "NOISE.BIN", "FILE_ID.DIZ"}, dir.Path()), 0);
    const Bytes noise = ReadFileBytes(dir.Path() / "NOISE.TGZ");
    WorkBudget none(std::chrono::nanoseconds(0));
    EXPECT_EQ(libarchive::FindAndRead(BytesAccess(noise), "FILE_ID.DIZ", Family::Tar, none).outcome,
              ExtractOutcome::Extracted);
}

}  // namespace
