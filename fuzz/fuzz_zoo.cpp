// The whole ZOO path from untrusted bytes: the bid, the header walk, every member's
// decoding and CRC check, and the search for the description member.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/archive/zoo/zoo_extract.h"
#include "platform/archive/zoo/zoo_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    zoo::ZooBid(bytes);
    archive::SpanSource archive(bytes);
    zoo::Listing listing = zoo::ListMembers(archive);
    for (const zoo::Member& member : listing.members) {
        archive::Extraction extraction = zoo::ExtractMember(archive, member);
        bool whole = extraction.bytes.size() == member.originalSize;
        if ((extraction.outcome == ExtractOutcome::Extracted) != whole && member.originalSize != 0)
            std::abort();
    }
    archive::Extraction description = zoo::ExtractRootMember(archive, "FILE_ID.DIZ");
    if (description.outcome != ExtractOutcome::Extracted && !description.bytes.empty())
        std::abort();
    return 0;
}
