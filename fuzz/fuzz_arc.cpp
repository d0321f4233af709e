// The whole ARC and PAK path from untrusted bytes: the bid, the header walk, every member's
// decoding and CRC check, and the search for the description member.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/archive/arc/arc_extract.h"
#include "platform/archive/arc/arc_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    arc::ArcBid(bytes);
    archive::SpanSource archive(bytes);
    arc::Listing listing = arc::ListMembers(archive);
    for (const arc::Member& member : listing.members) {
        archive::Extraction extraction = arc::ExtractMember(archive, member);
        bool whole = extraction.bytes.size() == member.originalSize;
        if ((extraction.outcome == ExtractOutcome::Extracted) != whole && member.originalSize != 0)
            std::abort();
    }
    archive::Extraction description = arc::ExtractRootMember(archive, "FILE_ID.DIZ");
    if (description.outcome != ExtractOutcome::Extracted && !description.bytes.empty())
        std::abort();
    return 0;
}
