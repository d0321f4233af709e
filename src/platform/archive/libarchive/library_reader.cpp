#include "platform/archive/libarchive/library_reader.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/archive/crc32.h"
#include "platform/archive/libarchive/library_session.h"
#include "platform/archive/libarchive/rar20_members.h"
#include "platform/archive/libarchive/rar_headers.h"

namespace libarchive {
namespace {

// The source from start on: a self-extractor's archive as the library would see it alone.
class SourceAccess final : public RandomAccess {
public:
    SourceAccess(const archive::ByteSource& source, std::uint64_t start)
        : source_(source), start_(std::min(start, source.Size())) {}
    std::uint64_t Size() const override { return source_.Size() - start_; }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override {
        return source_.ReadAt(start_ + offset, out);
    }

private:
    const archive::ByteSource& source_;
    std::uint64_t start_;
};

// How far into a self-extractor RAR's and 7-Zip's own programs look for their archive.
constexpr std::size_t ScanWindow = 1 << 20;

// Where the archive starts: at its signature's first place in the scan window for the formats
// that make self-extractors, else at 0.
std::uint64_t ArchiveStart(const archive::ByteSource& source, Family family) {
    using namespace std::string_view_literals;
    const std::string_view signature = family == Family::Rar        ? "Rar!\x1A\x07"sv
                                       : family == Family::SevenZip ? "7z\xBC\xAF\x27\x1C"sv
                                                                    : ""sv;
    if (signature.empty()) return 0;
    std::vector<std::uint8_t> window(signature.size());
    if (source.ReadAt(0, window) == window.size() &&
        std::equal(window.begin(), window.end(), signature.begin()))
        return 0;
    window.resize(static_cast<std::size_t>(std::min<std::uint64_t>(source.Size(), ScanWindow)));
    window.resize(source.ReadAt(0, window));
    const auto found =
        std::search(window.begin(), window.end(), signature.begin(), signature.end());
    return found == window.end() ? 0 : static_cast<std::uint64_t>(found - window.begin());
}

archive::Extraction Extract(const archive::ByteSource& source, std::string_view name,
                            Family family) {
    const SourceAccess access(source, ArchiveStart(source, family));
    // One budget for every reading of the archive below.
    WorkBudget budget;
    // RAR 1.5's, 2.0's and 2.9's methods, which the library lacks or refuses in solid archives,
    // are decoded here, from the file headers walked once for that and for the CRC check below.
    const std::vector<Rar4Member> rar4 =
        family == Family::Rar ? Rar4Members(access) : std::vector<Rar4Member>{};
    std::optional<Found> own;
    if (family == Family::Rar) own = ReadOlderRarMember(access, rar4, name, budget);
    Found found = own ? std::move(*own) : FindAndRead(access, name, family, budget);
    // What the library took for damage may be old comments in the headers: read without them.
    if (family == Family::Rar && !own &&
        (found.outcome == ExtractOutcome::NotAnArchive || found.outcome == ExtractOutcome::Corrupt))
        if (const auto uncommented = WithoutHeaderComments(access))
            found = FindAndRead(*uncommented, name, family, budget);
    // The library checks no stored RAR member's CRC: the bytes count only when it holds. Nor
    // does it know RAR 5's encryption, whose members it fails on as damaged or unsupported.
    if (family == Family::Rar && !own &&
        (found.outcome == ExtractOutcome::Extracted || found.outcome == ExtractOutcome::Corrupt ||
         found.outcome == ExtractOutcome::UnsupportedMethod)) {
        const RecordedCrc recorded = RootMemberCrc(access, rar4, name);
        if (recorded.encrypted) {
            found.outcome = ExtractOutcome::Encrypted;
        } else if (recorded.olderMethod && found.outcome != ExtractOutcome::Extracted) {
            found.outcome = ExtractOutcome::UnsupportedMethod;
        } else if (found.outcome == ExtractOutcome::Extracted &&
                   (!recorded.found || (recorded.crc && Crc32(found.bytes) != *recorded.crc))) {
            found.outcome = ExtractOutcome::Corrupt;
        }
        if (found.outcome != ExtractOutcome::Extracted) found.bytes.clear();
    }
    archive::Extraction result;
    result.outcome = found.outcome;
    result.bytes = std::move(found.bytes);
    result.method = std::move(found.method);
    return result;
}

}  // namespace

archive::Extraction ExtractRarRoot(const archive::ByteSource& source, std::string_view name) {
    return Extract(source, name, Family::Rar);
}
archive::Extraction ExtractSevenZipRoot(const archive::ByteSource& source, std::string_view name) {
    return Extract(source, name, Family::SevenZip);
}
archive::Extraction ExtractCabRoot(const archive::ByteSource& source, std::string_view name) {
    return Extract(source, name, Family::Cab);
}
archive::Extraction ExtractTarRoot(const archive::ByteSource& source, std::string_view name) {
    return Extract(source, name, Family::Tar);
}

}  // namespace libarchive
