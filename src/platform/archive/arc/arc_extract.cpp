#include "platform/archive/arc/arc_extract.h"

#include "platform/archive/arc/arc_decode.h"
#include "platform/archive/crc16.h"

namespace arc {

archive::Extraction ExtractMember(const archive::ByteSource& archive, const Member& member) {
    archive::Extraction result;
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

archive::Extraction ExtractRootMember(const archive::ByteSource& archive,
                                      std::string_view memberName) {
    Lookup lookup = FindRootMember(archive, memberName);
    if (lookup.member) return ExtractMember(archive, *lookup.member);
    archive::Extraction result;
    switch (lookup.error) {
        case ReadError::None: result.outcome = ExtractOutcome::NoSuchMember; break;
        case ReadError::NotArc: result.outcome = ExtractOutcome::NotAnArchive; break;
        default: result.outcome = ExtractOutcome::Corrupt; break;
    }
    return result;
}

}  // namespace arc

ExtractOutcome ExtractArcMember(HostFileSystem& fs, const HostPlace& archive,
                                std::string_view memberName, const HostPlace& target,
                                ExtractDetails* details) {
    return archive::ExtractToFile(fs, archive, memberName, target, details, arc::ExtractRootMember);
}
