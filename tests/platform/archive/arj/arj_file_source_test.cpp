// The archive read from its file: the walk reads headers only and the matched member's data, so
// an archive of any size costs a few small reads.
#include <unistd.h>

#include <gtest/gtest.h>
#include <string>

#include "platform/archive/archive_engine.h"
#include "platform/archive/arj/arj_builder.h"
#include "platform/archive/arj/arj_extract.h"
#include "platform/archive/arj/arj_test_support.h"
#include "platform/archive/byte_source.h"
#include "platform/posix/host_fd.h"

namespace {

using namespace arjtest;

const Bytes Diz = Text("HEXAGRID 1.0\r\n");

// Counts the bytes the walk takes from the file.
class CountingSource final : public archive::ByteSource {
public:
    explicit CountingSource(const archive::ByteSource& inner) : inner_(inner) {}
    std::uint64_t Size() const override { return inner_.Size(); }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override {
        std::size_t count = inner_.ReadAt(offset, out);
        bytesRead_ += count;
        return count;
    }
    std::uint64_t BytesRead() const { return bytesRead_; }

private:
    const archive::ByteSource& inner_;
    mutable std::uint64_t bytesRead_ = 0;
};

// A new file, written at the given offsets; what lies between stays a hole.
bool WriteSparse(const std::filesystem::path& path,
                 const std::vector<std::pair<Bytes, off_t>>& parts) {
    const HostResult<int> opened = RealFiles().Open(path.string(), HostOpenMode::CreateExclusive);
    if (!opened.Ok()) return false;
    const HostFd fd(RealFiles(), opened.value);
    for (const auto& [bytes, offset] : parts) {
        if (::pwrite(fd.Get(), bytes.data(), bytes.size(), offset) !=
            static_cast<ssize_t>(bytes.size())) {
            return false;
        }
    }
    return true;
}

TEST(ArjFileSource, ReadsAreShortOnlyAtTheEndOfTheFile) {
    ScratchDir dir;
    WriteFileBytes(dir.Path() / "TEN", Text("0123456789"));
    auto source = archive::FileSource::Open(RealFiles(), dir.Path() / "TEN");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->Size(), 10u);
    struct Case {
        std::uint64_t offset;
        std::size_t asked;
        const char* read;
    };
    const Case cases[] = {
        {0, 4, "0123"}, {6, 10, "6789"}, {10, 3, ""}, {std::uint64_t{1} << 40, 3, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        Bytes out(c.asked, '?');
        out.resize(source->ReadAt(c.offset, out));
        EXPECT_EQ(out, Text(c.read));
    }

    std::filesystem::create_directory(dir.Path() / "DIR.ARJ");
    EXPECT_FALSE(archive::FileSource::Open(RealFiles(), dir.Path() / "DIR.ARJ"));
    EXPECT_FALSE(archive::FileSource::Open(RealFiles(), dir.Path() / "MISSING.ARJ"));
    EXPECT_EQ(
        ExtractArjMember(RealFiles(), dir.Path() / "DIR.ARJ", "FILE_ID.DIZ", dir.Path() / "out"),
        ExtractOutcome::NotAnArchive);
}

// A CD-sized archive: a stored member of 300 MiB, left as a hole in a sparse file, then the
// description. Its data is never read, so its CRC is never computed, and the description past
// 256 MiB is found.
TEST(ArjFileSource, DescriptionBeyondAHugeMemberIsFoundWithoutReadingIt) {
    constexpr std::uint32_t HoleSize = 300u << 20;
    ScratchDir dir;
    const auto path = dir.Path() / "CD.ARJ";
    Header zeros;
    zeros.name = "ZEROS.BIN";
    zeros.packedSize = zeros.originalSize = HoleSize;
    zeros.crc = 0;  // not the CRC of the zeros: a check of it would fail
    const Bytes head = Cat({MainHeader(), Encode(zeros)});
    ASSERT_TRUE(WriteSparse(path, {{head, 0},
                                   {Cat({Stored("FILE_ID.DIZ", Diz), End}),
                                    static_cast<off_t>(head.size()) + off_t{HoleSize}}}));
    auto file = archive::FileSource::Open(RealFiles(), path);
    ASSERT_TRUE(file);
    CountingSource source(*file);

    arj::Listing listing = arj::ListMembers(source);
    EXPECT_EQ(listing.error, arj::ReadError::None);
    ASSERT_EQ(listing.members.size(), 2u);
    EXPECT_EQ(listing.members[1].name, "FILE_ID.DIZ");
    EXPECT_GT(listing.members[1].packedOffset, std::uint64_t{256} << 20);
    EXPECT_EQ(arj::ExtractMember(source, listing.members[0]).outcome, ExtractOutcome::TooLarge);

    arj::Extraction extraction = arj::ExtractRootMember(source, "FILE_ID.DIZ");
    EXPECT_EQ(extraction.outcome, ExtractOutcome::Extracted);
    EXPECT_EQ(extraction.bytes, Diz);
    EXPECT_LT(source.BytesRead(), std::uint64_t{1} << 20);

    ASSERT_EQ(ExtractArjMember(RealFiles(), path, "FILE_ID.DIZ", dir.Path() / "out"),
              ExtractOutcome::Extracted);
    EXPECT_EQ(ReadFileBytes(dir.Path() / "out"), Diz);
}

// Packed data over the cap cannot decode to a description under the output cap; it is refused
// before it is read. At the cap it is read and decoded (here it is zeros: no valid block).
TEST(ArjFileSource, PackedDataOverItsCapIsNotRead) {
    for (std::uint32_t packedSize : {arj::MaxPackedSize, arj::MaxPackedSize + 1}) {
        SCOPED_TRACE(packedSize);
        ScratchDir dir;
        const auto path = dir.Path() / "BIG.ARJ";
        Header diz;
        diz.name = "FILE_ID.DIZ";
        diz.method = 1;
        diz.packedSize = packedSize;
        diz.originalSize = 100;
        const Bytes head = Cat({MainHeader(), Encode(diz)});
        ASSERT_TRUE(WriteSparse(
            path, {{head, 0}, {End, static_cast<off_t>(head.size()) + off_t{packedSize}}}));
        auto file = archive::FileSource::Open(RealFiles(), path);
        ASSERT_TRUE(file);
        CountingSource source(*file);
        ExtractOutcome outcome = arj::ExtractRootMember(source, "FILE_ID.DIZ").outcome;
        if (packedSize > arj::MaxPackedSize) {
            EXPECT_EQ(outcome, ExtractOutcome::TooLarge);
            EXPECT_LT(source.BytesRead(), std::uint64_t{1} << 20);
        } else {
            EXPECT_EQ(outcome, ExtractOutcome::Corrupt);
        }
    }
}

// The file is cut while it is being catalogued: the data the walk saw is gone when it is read.
TEST(ArjFileSource, FileCutAfterTheWalkReadsAsCorrupt) {
    ScratchDir dir;
    const auto path = dir.Path() / "CUT.ARJ";
    WriteFileBytes(path, Archive({Stored("FILE_ID.DIZ", Diz)}));
    auto source = archive::FileSource::Open(RealFiles(), path);
    ASSERT_TRUE(source);
    arj::Lookup lookup = arj::FindRootMember(*source, "FILE_ID.DIZ");
    ASSERT_TRUE(lookup.member);
    std::filesystem::resize_file(path, lookup.member->packedOffset + 3);
    EXPECT_EQ(arj::ExtractMember(*source, *lookup.member).outcome, ExtractOutcome::Corrupt);
}

}  // namespace
