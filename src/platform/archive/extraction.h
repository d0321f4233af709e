// What a format's reader gives for one member, and the file front end that every format's
// ExtractXxxMember shares: open the archive, search and extract in it, write the member.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/archive_engine.h"
#include "platform/archive/byte_source.h"
#include "platform/archive/decode_result.h"
#include "platform/posix/host_file_system.h"

namespace archive {

// Packed data this much larger than the output cap cannot hold a member within it.
inline constexpr std::uint32_t MaxPackedSize = 4 * MaxMemberSize;

struct Extraction {
    ExtractOutcome outcome = ExtractOutcome::Extracted;
    std::vector<std::uint8_t> bytes;  // the member's bytes, only when outcome is Extracted
    std::string method;               // the member's method as its format names it, when known
};

// A member as its header gives it, and the format's decoding of it.
struct PackedMember {
    std::uint8_t method = 0;
    std::uint32_t originalSize = 0;
    std::uint32_t crc = 0;           // of the original bytes, as crcOf computes it
    std::uint64_t packedOffset = 0;  // the packed data, inside the source's size
    std::uint32_t packedSize = 0;
};
struct MemberCodec {
    DecodeError (*check)(std::uint8_t method, std::uint32_t originalSize);  // before reading
    DecodeResult (*decode)(std::uint8_t method, std::span<const std::uint8_t> packed,
                           std::uint32_t originalSize);
    std::uint32_t (*crcOf)(std::span<const std::uint8_t> bytes);
    std::string_view (*name)(std::uint8_t method);  // the method's name, for the extraction
};

// Names the member's method (codec.name), checks the member (method, size, the packed size
// against MaxPackedSize), reads its packed data as the archive holds it now, decodes it and checks
// its CRC: a mismatch, or a file that shrank since the walk, is Corrupt.
Extraction ExtractPacked(const ByteSource& archive, const PackedMember& member,
                         const MemberCodec& codec);

// A format's search for a root member by name and its extraction, over the archive's bytes.
using RootMemberExtractor = Extraction (*)(const ByteSource& archive, std::string_view memberName);

// The contract of ExtractZipMember (archive_engine.h) for a format that reads through a
// ByteSource.
ExtractOutcome ExtractToFile(HostFileSystem& fs, const HostPlace& archive,
                             std::string_view memberName, const HostPlace& target,
                             ExtractDetails* details, RootMemberExtractor extract);

}  // namespace archive
