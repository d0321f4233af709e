// Extraction of ARJ members from a byte source: the checks that decide whether a member can be
// given out whole (garbling, volumes, method, size, CRC-32), shared by the file front end, the
// tests and the fuzzer.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/archive/archive_engine.h"
#include "platform/archive/arj/arj_reader.h"
#include "platform/archive/byte_source.h"

namespace arj {

// Packed data this much larger than the output cap cannot hold a member within it.
inline constexpr std::uint32_t MaxPackedSize = 4 * MaxMemberSize;

struct Extraction {
    ExtractOutcome outcome = ExtractOutcome::Extracted;
    std::vector<std::uint8_t> bytes;  // the member's bytes, only when outcome is Extracted
};

// Reads the member's packed data from the archive it was listed from, and decodes it.
// A member split over volumes is reported as UnsupportedMethod: this engine reads one volume.
Extraction ExtractMember(const archive::ByteSource& archive, const Member& member);

// The root member named memberName (see FindRootMember), extracted.
Extraction ExtractRootMember(const archive::ByteSource& archive, std::string_view memberName);

}  // namespace arj
