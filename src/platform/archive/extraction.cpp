/*
 * Takes a member out of an archive and into a file. ExtractToFile opens the archive, lets the
 * format's extractor search it and writes the bytes that come back; ExtractPacked serves
 * extractors that have already located packed data. Each stage runs only if the one before
 * succeeded, and the target is not written until the whole member is in memory.
 */
#include "platform/archive/extraction.h"

#include "platform/archive/member_output.h"

namespace archive {

Extraction ExtractPacked(const ByteSource& archive, const PackedMember& member,
                         const MemberCodec& codec) {
    Extraction result;
    result.method = codec.name(member.method);
    result.outcome = OutcomeOf(codec.check(member.method, member.originalSize));
    // Tested before the buffer below is allocated, so a header cannot demand more than
    // MaxPackedSize bytes of memory.
    if (result.outcome == ExtractOutcome::Extracted && member.packedSize > MaxPackedSize)
        result.outcome = ExtractOutcome::TooLarge;
    if (result.outcome != ExtractOutcome::Extracted) return result;
    std::vector<std::uint8_t> packed(member.packedSize);
    archive.ReadAfresh();
    // A host read error also comes up short and gives Corrupt here; ExtractToFile then replaces
    // that with ReadFailed.
    if (archive.ReadAt(member.packedOffset, packed) != packed.size()) {
        result.outcome = ExtractOutcome::Corrupt;
        return result;
    }
    DecodeResult decoded = codec.decode(member.method, packed, member.originalSize);
    result.outcome = OutcomeOf(decoded.error);
    if (result.outcome != ExtractOutcome::Extracted) return result;
    if (codec.crcOf(decoded.bytes) != member.crc) {
        result.outcome = ExtractOutcome::Corrupt;
        return result;
    }
    result.bytes = std::move(decoded.bytes);
    return result;
}

ExtractOutcome ExtractToFile(HostFileSystem& fs, const HostPlace& archive,
                             std::string_view memberName, const HostPlace& target,
                             ExtractDetails* details, RootMemberExtractor extract) {
    ExtractDetails ignored;
    ExtractDetails& told = details != nullptr ? *details : ignored;
    // Clears any error left from an earlier call with the same details.
    told.readError = 0;
    int openError = 0;
    std::optional<FileSource> source = FileSource::Open(fs, archive, &openError);
    if (!source) {
        const ExtractOutcome outcome = OpenFailureOutcome(openError);
        if (outcome == ExtractOutcome::ReadFailed) told.readError = openError;
        return outcome;
    }
    Extraction extraction = extract(*source, memberName);
    // A failed read looks like the end of the data to the header walk: what it concluded from
    // that (truncated, no such member) is not the archive's doing.
    if (source->HostError() != 0) {
        told.readError = source->HostError();
        return ExtractOutcome::ReadFailed;
    }
    if (extraction.outcome != ExtractOutcome::Extracted) return extraction.outcome;
    // Reached only on success, so a failed search or decode leaves the caller's method untouched.
    if (told.nameMethod) told.method = std::move(extraction.method);
    return WriteMemberFile(fs, target, extraction.bytes, details);
}

}  // namespace archive
