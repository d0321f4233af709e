// The one loop that writes a whole buffer: short writes are continued and interruptions retried.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/posix/host_file_system.h"

// The errno of the failure, or 0 when every byte was written. A write that takes nothing is the
// disk being full (ENOSPC).
int WriteAll(HostFileSystem& fs, int fd, std::span<const std::uint8_t> bytes);
int WriteAll(HostFileSystem& fs, int fd, std::string_view bytes);
