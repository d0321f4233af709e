// The format table's rows for what libarchive reads: each bids on its own signature and extracts
// through the library with only its own reader allowed.
#include <cstring>

#include "platform/archive/archive_formats.h"
#include "platform/archive/extraction.h"
#include "platform/archive/libarchive/library_reader.h"

namespace {

// The length test runs first, so memcmp stays inside b: "ustar" at 257 needs at least 262 bytes.
bool StartsWith(std::span<const std::uint8_t> b, std::string_view signature, std::size_t at = 0) {
    return b.size() >= at + signature.size() &&
           std::memcmp(b.data() + at, signature.data(), signature.size()) == 0;
}

}  // namespace

int BidRar(std::span<const std::uint8_t> b) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the zero bytes in the signature. As plain literals both would stop at
    // the first zero, and the first would match on six bytes alone.
    return StartsWith(b, "Rar!\x1A\x07\x00"sv) || StartsWith(b, "Rar!\x1A\x07\x01\x00"sv) ? 48 : 0;
}

int BidSevenZip(std::span<const std::uint8_t> b) {
    return StartsWith(b, "7z\xBC\xAF\x27\x1C") ? 48 : 0;
}

int BidCab(std::span<const std::uint8_t> b) {
    using namespace std::string_view_literals;
    // Without sv only the four letters would be compared, not the four zeros after them.
    return StartsWith(b, "MSCF\0\0\0\0"sv) ? 32 : 0;
}

// Compressed data bids on its compressor's signature alone, and lower than a plain "ustar" header.
// Whether a tar lies inside is found out only on extraction.
int BidTar(std::span<const std::uint8_t> b) {
    using namespace std::string_view_literals;
    if (StartsWith(b, "ustar", 257)) return 32;
    // The literal is split because a hex escape takes in every hex digit after it, and the 7 would
    // join \xFD.
    if (StartsWith(b,
                   "\xFD"
                   "7zXZ\0"sv))
        return 24;
    // The size test guards b[3] and covers the whole match: "BZh", a digit from 1 to 9, then six
    // bytes at offsets 4 to 9.
    if (StartsWith(b, "BZh") && b.size() >= 10 && b[3] >= '1' && b[3] <= '9' &&
        StartsWith(b, "\x31\x41\x59\x26\x53\x59", 4))
        return 24;
    if (StartsWith(b, "\x1F\x8B\x08")) return 16;
    return 0;
}

// The four extractors differ only in the root search they hand to ExtractToFile, which calls it
// once the archive is open.
ExtractOutcome ExtractRarMember(HostFileSystem& fs, const HostPlace& archive,
                                std::string_view memberName, const HostPlace& target,
                                ExtractDetails* details) {
    return archive::ExtractToFile(fs, archive, memberName, target, details,
                                  libarchive::ExtractRarRoot);
}

ExtractOutcome ExtractSevenZipMember(HostFileSystem& fs, const HostPlace& archive,
                                     std::string_view memberName, const HostPlace& target,
                                     ExtractDetails* details) {
    return archive::ExtractToFile(fs, archive, memberName, target, details,
                                  libarchive::ExtractSevenZipRoot);
}

ExtractOutcome ExtractCabMember(HostFileSystem& fs, const HostPlace& archive,
                                std::string_view memberName, const HostPlace& target,
                                ExtractDetails* details) {
    return archive::ExtractToFile(fs, archive, memberName, target, details,
                                  libarchive::ExtractCabRoot);
}

ExtractOutcome ExtractTarMember(HostFileSystem& fs, const HostPlace& archive,
                                std::string_view memberName, const HostPlace& target,
                                ExtractDetails* details) {
    return archive::ExtractToFile(fs, archive, memberName, target, details,
                                  libarchive::ExtractTarRoot);
}
