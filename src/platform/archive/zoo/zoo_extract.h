// Extraction of ZOO members from a byte source: the checks that decide whether a member can be
// given out whole (method, size, CRC-16), shared by the file front end, the tests and the fuzzer.
#pragma once

#include <string_view>

#include "platform/archive/byte_source.h"
#include "platform/archive/extraction.h"
#include "platform/archive/zoo/zoo_reader.h"

namespace zoo {

// Reads the member's packed data from the archive it was listed from, and decodes it. A member
// whose CRC does not match is Corrupt.
archive::Extraction ExtractMember(const archive::ByteSource& archive, const Member& member);

// The root member named memberName (see FindRootMember: never a deleted one), extracted.
archive::Extraction ExtractRootMember(const archive::ByteSource& archive,
                                      std::string_view memberName);

}  // namespace zoo
