// Writes a decoded member to its target so that no half-written file is ever left: the bytes go
// to a temporary file in the target's directory, which is renamed over the target when complete.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/archive/archive_engine.h"

ExtractOutcome WriteMemberFile(const std::filesystem::path& target,
                               std::span<const std::uint8_t> bytes);
