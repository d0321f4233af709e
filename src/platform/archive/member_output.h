// Writes a decoded member to its target so that no half-written file is ever left: the bytes go
// to a new file in the target's directory that takes the target's name only when complete. A
// file the catalogue makes for itself (ExtractDetails::mark) is made under a free name at once,
// marked from its making, and removed when it cannot be written whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/archive/archive_engine.h"
#include "platform/posix/host_file_system.h"

// details, when given, receives the identity of the file made.
ExtractOutcome WriteMemberFile(HostFileSystem& fs, const HostPlace& target,
                               std::span<const std::uint8_t> bytes,
                               ExtractDetails* details = nullptr);
