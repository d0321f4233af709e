#include "platform/archive/extraction.h"

#include "platform/archive/member_output.h"

namespace archive {

ExtractOutcome ExtractToFile(HostFileSystem& fs, const std::filesystem::path& archive,
                             std::string_view memberName, const std::filesystem::path& target,
                             RootMemberExtractor extract) {
    int openError = 0;
    std::optional<FileSource> source = FileSource::Open(fs, archive, &openError);
    if (!source) return OpenFailureOutcome(openError);
    Extraction extraction = extract(*source, memberName);
    // A failed read looks like the end of the data to the header walk: what it concluded from
    // that (truncated, no such member) is not the archive's doing.
    if (source->HostError() != 0) return ExtractOutcome::ReadFailed;
    if (extraction.outcome != ExtractOutcome::Extracted) return extraction.outcome;
    return WriteMemberFile(fs, target, extraction.bytes);
}

}  // namespace archive
