// Extraction of ARJ members from a byte source: the checks that decide whether a member can be
// given out whole (garbling, volumes, method, size, CRC-32), shared by the file front end, the
// tests and the fuzzer.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/archive/archive_engine.h"
#include "platform/archive/arj/arj_reader.h"
#include "platform/archive/byte_source.h"
#include "platform/archive/extraction.h"

namespace arj {

using archive::Extraction;
using archive::MaxPackedSize;

// Reads the member's packed data from the archive it was listed from, and decodes it.
// A member split over volumes is reported as UnsupportedMethod: this engine reads one volume.
Extraction ExtractMember(const archive::ByteSource& archive, const Member& member);

// The root member named memberName (see FindRootMember), extracted.
Extraction ExtractRootMember(const archive::ByteSource& archive, std::string_view memberName);

}  // namespace arj
