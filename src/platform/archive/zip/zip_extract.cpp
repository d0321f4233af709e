#include <vector>

#include "platform/archive/archive_engine.h"
#include "platform/archive/member_output.h"
#include "platform/archive/zip/zip_archive.h"

ExtractOutcome ExtractZipMember(HostFileSystem& fs, const HostPlace& archive,
                                std::string_view memberName, const HostPlace& target,
                                ExtractDetails* details) {
    const zipfmt::ZipArchive zip(fs, archive, details != nullptr && details->readUnadjusted);
    if (details != nullptr) details->readError = 0;
    auto failedRead = [&](ExtractOutcome outcome) {
        if (outcome == ExtractOutcome::ReadFailed && details != nullptr)
            details->readError = zip.HostError();
        return outcome;
    };
    if (zip.OpenOutcome() != ExtractOutcome::Extracted) return failedRead(zip.OpenOutcome());
    const std::optional<std::size_t> index = zip.FindRootMember(memberName);
    if (!index) return ExtractOutcome::NoSuchMember;
    std::vector<std::uint8_t> bytes;
    const ExtractOutcome outcome = zip.Decode(*index, bytes);
    if (outcome != ExtractOutcome::Extracted) return failedRead(outcome);
    if (details != nullptr && details->nameMethod) details->method = zip.MethodName(*index);
    return WriteMemberFile(fs, target, bytes, details);
}
