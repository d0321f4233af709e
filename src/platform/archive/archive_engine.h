// Extraction of one named member from a ZIP or ARJ archive, in process.
// Archives are untrusted: every outcome other than Extracted leaves no target file behind.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

enum class ExtractOutcome {
    Extracted,          // the member's bytes are in the target file, CRC checked
    NotAnArchive,       // the archive cannot be opened or read as one of its kind
    NoSuchMember,       // no member of that name at the archive's root
    UnsupportedMethod,  // a compression method the engine does not decode
    Encrypted,          // encrypted (ZIP) or garbled (ARJ) member
    Corrupt,            // bad compressed data, truncated data or a CRC mismatch
    TooLarge,           // the decoded member would exceed MaxMemberSize
    WriteFailed,        // the target file could not be written
};

// No description is anywhere near this long; the cap keeps a decompression bomb off the disk.
inline constexpr std::size_t MaxMemberSize = 1 << 20;

// Pre: memberName is a bare name (no path); it is compared with the member's name at the
// archive's root ignoring ASCII letter case. The target file is replaced when it exists.
ExtractOutcome ExtractZipMember(const std::filesystem::path& archive, std::string_view memberName,
                                const std::filesystem::path& target);
ExtractOutcome ExtractArjMember(const std::filesystem::path& archive, std::string_view memberName,
                                const std::filesystem::path& target);

std::string_view OutcomeText(ExtractOutcome outcome);
