// The whole ARJ path from untrusted bytes: the header walk, every member's decoding and CRC
// check, and the search for the description member.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/archive/arj/arj_extract.h"
#include "platform/archive/arj/arj_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    archive::SpanSource archive(std::span<const std::uint8_t>(data, size));
    arj::Listing listing = arj::ListMembers(archive);
    for (const arj::Member& member : listing.members) {
        arj::Extraction extraction = arj::ExtractMember(archive, member);
        bool whole = extraction.bytes.size() == member.originalSize;
        if ((extraction.outcome == ExtractOutcome::Extracted) != whole && member.originalSize != 0)
            std::abort();
    }
    arj::Extraction description = arj::ExtractRootMember(archive, "FILE_ID.DIZ");
    if (description.outcome != ExtractOutcome::Extracted && !description.bytes.empty())
        std::abort();
    return 0;
}
