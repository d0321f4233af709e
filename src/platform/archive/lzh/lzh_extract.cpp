#include "platform/archive/lzh/lzh_extract.h"

#include "platform/archive/archive_formats.h"
#include "platform/archive/crc16.h"
#include "platform/archive/lzh/lzh_decode.h"

namespace lzh {

Extraction ExtractMember(const archive::ByteSource& archive, const Member& member) {
    Extraction result;
    result.method = member.method;
    result.outcome = OutcomeOf(CheckMember(member.method, member.originalSize));
    if (result.outcome == ExtractOutcome::Extracted && member.packedSize > archive::MaxPackedSize)
        result.outcome = ExtractOutcome::TooLarge;
    if (result.outcome != ExtractOutcome::Extracted) return result;
    std::vector<std::uint8_t> packed(member.packedSize);
    archive.ReadAfresh();
    if (archive.ReadAt(member.packedOffset, packed) != packed.size()) {
        result.outcome = ExtractOutcome::Corrupt;  // the file shrank since it was walked
        return result;
    }
    DecodeResult decoded = DecodeMember(member.method, packed, member.originalSize);
    result.outcome = OutcomeOf(decoded.error);
    if (result.outcome != ExtractOutcome::Extracted) return result;
    if (Crc16(decoded.bytes) != member.crc) {
        result.outcome = ExtractOutcome::Corrupt;
        return result;
    }
    result.bytes = std::move(decoded.bytes);
    return result;
}

Extraction ExtractRootMember(const archive::ByteSource& archive, std::string_view memberName) {
    return archive::ExtractFound(archive, FindRootMember(archive, memberName), ReadError::NotLzh,
                                 ExtractMember);
}

}  // namespace lzh

int BidLzh(std::span<const std::uint8_t> leading) { return lzh::HeaderBid(leading); }

ExtractOutcome ExtractLzhMember(HostFileSystem& fs, const HostPlace& archive,
                                std::string_view memberName, const HostPlace& target,
                                ExtractDetails* details) {
    return archive::ExtractToFile(fs, archive, memberName, target, details, lzh::ExtractRootMember);
}
