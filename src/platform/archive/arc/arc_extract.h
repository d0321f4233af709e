// Extraction of ARC and PAK members from a byte source: the checks that decide whether a member
// can be given out whole (method, size, CRC-16), shared by the file front end, the tests and the
// fuzzer.
#pragma once

#include <string_view>

#include "platform/archive/arc/arc_reader.h"
#include "platform/archive/byte_source.h"
#include "platform/archive/extraction.h"

namespace arc {

// Reads the member's packed data from the archive it was listed from, and decodes it. A member
// whose CRC does not match (damaged, or encrypted: ARC marks no encryption) is Corrupt.
archive::Extraction ExtractMember(const archive::ByteSource& archive, const Member& member);

// The root member named memberName (see FindRootMember), extracted.
archive::Extraction ExtractRootMember(const archive::ByteSource& archive,
                                      std::string_view memberName);

}  // namespace arc
