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

// Nothing when the file cannot be opened or read to its end. With `opened`, the file's facts as
// it was opened (its size and time the checksums are of), where a stat of the path before
// would cost another look-up.
std::optional<FileChecksums> ReadFileChecksums(HostFileSystem& fs, const std::string& path,
                                               HostResult<HostStat>* opened = nullptr);
