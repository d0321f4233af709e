#include "index/file_checksums.h"

#include <array>

#include "index/sha256.h"
#include "platform/archive/crc32.h"

std::optional<FileChecksums> ReadFileChecksums(HostFileSystem& fs, const std::string& path,
                                               HostResult<HostStat>* opened) {
    HostResult<HostStat> facts{};
    const HostResult<int> fd = opened ? fs.OpenWithStat(path, HostOpenMode::Read, facts)
                                      : fs.Open(path, HostOpenMode::Read);
    if (opened) *opened = fd.Ok() ? facts : HostResult<HostStat>{{}, fd.error};
    if (!fd.Ok()) return std::nullopt;
    Sha256 sha;
    std::uint32_t crc = 0;
    std::array<std::uint8_t, 65536> buffer;
    bool whole = false;
    for (;;) {
        const HostResult<std::size_t> got = fs.Read(fd.value, buffer);
        if (!got.Ok()) break;
        if (got.value == 0) {
            whole = true;
            break;
        }
        const std::span<const std::uint8_t> bytes(buffer.data(), got.value);
        sha.Add(bytes);
        crc = Crc32(bytes, crc);
    }
    fs.Close(fd.value);
    if (!whole) return std::nullopt;
    return FileChecksums{crc, HexDigest(sha.Finish())};
}
