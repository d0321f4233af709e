// What a format's reader gives for one member, and the file front end that every format's
// ExtractXxxMember shares: open the archive, search and extract in it, write the member.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/archive_engine.h"
#include "platform/archive/byte_source.h"
#include "platform/posix/host_file_system.h"

namespace archive {

// Packed data this much larger than the output cap cannot hold a member within it.
inline constexpr std::uint32_t MaxPackedSize = 4 * MaxMemberSize;

struct Extraction {
    ExtractOutcome outcome = ExtractOutcome::Extracted;
    std::vector<std::uint8_t> bytes;  // the member's bytes, only when outcome is Extracted
    std::string method;               // the member's method as its format names it, when known
};

// A format's search for a root member by name and its extraction, over the archive's bytes.
using RootMemberExtractor = Extraction (*)(const ByteSource& archive, std::string_view memberName);

// The contract of ExtractZipMember (archive_engine.h) for a format that reads through a
// ByteSource.
ExtractOutcome ExtractToFile(HostFileSystem& fs, const HostPlace& archive,
                             std::string_view memberName, const HostPlace& target,
                             ExtractDetails* details, RootMemberExtractor extract);

}  // namespace archive
