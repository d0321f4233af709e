#include "platform/archive/archive_formats.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/archive/byte_source.h"

namespace {

constexpr std::array<ArchiveFormat, 9> Formats{{
    {"ZIP", BidZip, ExtractZipMember, true},
    {"ARJ", BidArj, ExtractArjMember, true},
    {"LZH", BidLzh, ExtractLzhMember, true},
    {"ARC", BidArc, ExtractArcMember, false},
    {"ZOO", BidZoo, ExtractZooMember, false},
    {"RAR", BidRar, ExtractRarMember, true},
    {"7Z", BidSevenZip, ExtractSevenZipMember, true},
    {"CAB", BidCab, ExtractCabMember, false},
    {"TAR", BidTar, ExtractTarMember, false},
}};

// Where a DOS program's image ends, by its header: the pages it fills, the last one partly.
std::optional<std::size_t> ProgramImageEnd(std::span<const std::uint8_t> b) {
    if (b.size() < 0x1C || b[0] != 'M' || b[1] != 'Z') return std::nullopt;
    const unsigned lastPage = b[2] | b[3] << 8;
    const unsigned pages = b[4] | b[5] << 8;
    if (pages == 0 || lastPage >= 512) return std::nullopt;
    return std::size_t{pages} * 512 - (lastPage == 0 ? 0 : 512 - lastPage);
}

struct Best {
    const ArchiveFormat* format = nullptr;
    int bid = 0;
    std::size_t offset = 0;
};

void BidAt(std::span<const std::uint8_t> leading, std::size_t offset, bool programsOnly,
           Best& best) {
    for (const ArchiveFormat& format : Formats) {
        if (programsOnly && !format.afterProgram) continue;
        const int bid = format.bid(leading.subspan(offset));
        if (bid > best.bid) best = {&format, bid, offset};
    }
}

}  // namespace

std::span<const ArchiveFormat> ArchiveFormats() { return Formats; }

const ArchiveFormat* FindFormat(std::string_view name) {
    for (const ArchiveFormat& format : Formats)
        if (format.name == name) return &format;
    return nullptr;
}

Identification IdentifyLeadingBytes(std::span<const std::uint8_t> leading) {
    Best best;
    BidAt(leading, 0, false, best);
    const std::optional<std::size_t> imageEnd = ProgramImageEnd(leading);
    if (best.format == nullptr && imageEnd) {
        // The archive may follow data of the program's own after the image, as the formats'
        // tools allow: the first place past it where a row bids.
        for (std::size_t at = *imageEnd; at < leading.size() && best.format == nullptr; ++at)
            BidAt(leading, at, true, best);
    }
    Identification found;
    found.format = best.format;
    found.offset = best.offset;
    found.selfExtractor = best.format != nullptr && best.offset > 0;
    return found;
}

Identification IdentifyArchive(HostFileSystem& fs, const HostPlace& path) {
    int openError = 0;
    std::optional<archive::FileSource> source = archive::FileSource::Open(fs, path, &openError);
    Identification none;
    if (!source) {
        if (IsHostFailure(OpenFailureOutcome(openError))) none.error = openError;
        return none;
    }
    std::vector<std::uint8_t> leading(
        static_cast<std::size_t>(std::min<std::uint64_t>(source->Size(), LeadingBytes)));
    leading.resize(source->ReadAt(0, leading));
    if (source->HostError() != 0) {
        none.error = source->HostError();
        return none;
    }
    return IdentifyLeadingBytes(leading);
}
