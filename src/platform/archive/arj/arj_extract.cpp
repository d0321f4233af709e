#include "platform/archive/arj/arj_extract.h"

#include <string>

#include "platform/archive/arj/arj_decode.h"
#include "platform/archive/crc32.h"

namespace arj {
namespace {

ExtractOutcome CheckBeforeReading(const Member& member) {
    if (member.flags & FlagGarbled) return ExtractOutcome::Encrypted;
    if (member.flags & (FlagVolume | FlagExtFile)) return ExtractOutcome::UnsupportedMethod;
    ExtractOutcome outcome = OutcomeOf(CheckMember(member.method, member.originalSize));
    if (outcome == ExtractOutcome::Extracted && member.packedSize > MaxPackedSize)
        return ExtractOutcome::TooLarge;
    return outcome;
}

}  // namespace

Extraction ExtractMember(const archive::ByteSource& archive, const Member& member) {
    Extraction result;
    result.outcome = CheckBeforeReading(member);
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
    if (Crc32(decoded.bytes) != member.crc) {
        result.outcome = ExtractOutcome::Corrupt;
        return result;
    }
    result.bytes = std::move(decoded.bytes);
    result.method = "method " + std::to_string(member.method);
    return result;
}

Extraction ExtractRootMember(const archive::ByteSource& archive, std::string_view memberName) {
    return archive::ExtractFound(archive, FindRootMember(archive, memberName), ReadError::NotArj,
                                 ExtractMember);
}

}  // namespace arj

ExtractOutcome ExtractArjMember(HostFileSystem& fs, const HostPlace& archive,
                                std::string_view memberName, const HostPlace& target,
                                ExtractDetails* details) {
    return archive::ExtractToFile(fs, archive, memberName, target, details, arj::ExtractRootMember);
}
