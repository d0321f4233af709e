#include "platform/archive/extraction.h"

#include "platform/archive/member_output.h"

namespace archive {

ExtractOutcome ExtractToFile(HostFileSystem& fs, const HostPlace& archive,
                             std::string_view memberName, const HostPlace& target,
                             ExtractDetails* details, RootMemberExtractor extract) {
    ExtractDetails ignored;
    ExtractDetails& told = details != nullptr ? *details : ignored;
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
    return WriteMemberFile(fs, target, extraction.bytes, details);
}

}  // namespace archive
