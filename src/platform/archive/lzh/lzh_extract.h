// Extraction of LHA members from a byte source: the checks that decide whether a member can be
// given out whole (method, size, CRC-16), shared by the file front end, the tests and the fuzzer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/archive_engine.h"
#include "platform/archive/byte_source.h"
#include "platform/archive/extraction.h"
#include "platform/archive/lzh/lzh_header.h"

namespace lzh {

using archive::Extraction;

// Reads the member's packed data from the archive it was listed from, and decodes it.
Extraction ExtractMember(const archive::ByteSource& archive, const Member& member);

// The root member named memberName (see FindRootMember), extracted.
Extraction ExtractRootMember(const archive::ByteSource& archive, std::string_view memberName);

}  // namespace lzh
