// The whole LHA path from untrusted bytes: the search for the first header, the header walk over
// every level, every member's decoding and CRC check, and the search for the description member.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/archive/lzh/lzh_extract.h"
#include "platform/archive/lzh/lzh_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    archive::SpanSource archive(std::span<const std::uint8_t>(data, size));
    lzh::Listing listing = lzh::ListMembers(archive);
    for (const lzh::Member& member : listing.members) {
        lzh::Extraction extraction = lzh::ExtractMember(archive, member);
        bool whole = extraction.bytes.size() == member.originalSize;
        if ((extraction.outcome == ExtractOutcome::Extracted) != whole && member.originalSize != 0)
            std::abort();
    }
    lzh::Extraction description = lzh::ExtractRootMember(archive, "FILE_ID.DIZ");
    if (description.outcome != ExtractOutcome::Extracted && !description.bytes.empty())
        std::abort();
    return 0;
}
