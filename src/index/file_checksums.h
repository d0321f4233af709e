// The CRC-32 and SHA-256 of a file, read once through the host seam.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/posix/host_file_system.h"

struct FileChecksums {
    std::uint32_t crc32 = 0;
    std::string sha256;  // hex
};

// Nothing when the file cannot be opened or read to its end.
std::optional<FileChecksums> ReadFileChecksums(HostFileSystem& fs, const std::string& path);
