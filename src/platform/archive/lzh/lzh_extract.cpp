#include "platform/archive/lzh/lzh_extract.h"

#include "platform/archive/archive_formats.h"
#include "platform/archive/crc16.h"
#include "platform/archive/lzh/lzh_decode.h"
#include "platform/archive/member_output.h"

namespace lzh {

Extraction ExtractMember(const archive::ByteSource& archive, const Member& member) {
    Extraction result;
    result.method = member.method;
    result.outcome = OutcomeOf(CheckMember(member.method, member.originalSize));
    if (result.outcome == ExtractOutcome::Extracted && member.packedSize > MaxPackedSize)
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
    Lookup lookup = FindRootMember(archive, memberName);
    if (lookup.member) return ExtractMember(archive, *lookup.member);
    Extraction result;
    switch (lookup.error) {
        case ReadError::None: result.outcome = ExtractOutcome::NoSuchMember; break;
        case ReadError::NotLzh: result.outcome = ExtractOutcome::NotAnArchive; break;
        default: result.outcome = ExtractOutcome::Corrupt; break;
    }
    return result;
}

}  // namespace lzh

int BidLzh(std::span<const std::uint8_t> leading) { return lzh::HeaderBid(leading); }

ExtractOutcome ExtractLzhMember(HostFileSystem& fs, const std::filesystem::path& archive,
                                std::string_view memberName, const std::filesystem::path& target) {
    int openError = 0;
    std::optional<archive::FileSource> source = archive::FileSource::Open(fs, archive, &openError);
    if (!source) return OpenFailureOutcome(openError);
    lzh::Extraction extraction = lzh::ExtractRootMember(*source, memberName);
    // A failed read looks like the end of the data to the header walk: what it concluded from
    // that is not the archive's doing.
    if (source->HostError() != 0) return ExtractOutcome::ReadFailed;
    if (extraction.outcome != ExtractOutcome::Extracted) return extraction.outcome;
    return WriteMemberFile(fs, target, extraction.bytes);
}
