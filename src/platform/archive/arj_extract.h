// Extraction of ARJ members from bytes in memory: the checks that decide whether a member can be
// given out whole (garbling, volumes, method, size, CRC-32), shared by the file front end, the
// tests and the fuzzer.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/archive/archive_engine.h"
#include "platform/archive/arj_reader.h"

namespace arj {

struct Extraction {
    ExtractOutcome outcome = ExtractOutcome::Extracted;
    std::vector<std::uint8_t> bytes;  // the member's bytes, only when outcome is Extracted
};

// A member split over volumes is reported as UnsupportedMethod: this engine reads one volume.
Extraction ExtractMember(const Member& member);

// The root member named memberName (see FindRootMember), extracted.
Extraction ExtractFromBytes(std::span<const std::uint8_t> archive, std::string_view memberName);

}  // namespace arj
