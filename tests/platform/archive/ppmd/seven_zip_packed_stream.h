// The PPMd stream of a 7z archive that 7zz made of one file in one folder with plain headers
// (-mhc=off), cut out with the coder's properties, for the model's tests and bench.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

namespace ppmd_test {

struct PackedStream {
    std::vector<std::uint8_t> bytes;
    unsigned order = 0;
    std::uint32_t memory = 0;
};

// The stream runs from the end of the 32-byte signature header to the next header, whose
// folder names the coder: PPMd's id (03 04 01) with 5 bytes of properties, the order and the
// memory size (little-endian).
inline std::optional<PackedStream> CutStream(const std::vector<std::uint8_t>& archive) {
    if (archive.size() < 32) return std::nullopt;
    std::uint64_t next = 0;
    std::memcpy(&next, archive.data() + 12, sizeof next);
    if (next > archive.size() - 32) return std::nullopt;
    static constexpr std::uint8_t coder[] = {0x23, 0x03, 0x04, 0x01, 0x05};
    const auto header = archive.begin() + 32 + static_cast<std::ptrdiff_t>(next);
    const auto found = std::search(header, archive.end(), std::begin(coder), std::end(coder));
    if (archive.end() - found < static_cast<std::ptrdiff_t>(sizeof coder + 5)) return std::nullopt;
    PackedStream stream;
    stream.bytes.assign(archive.begin() + 32, header);
    stream.order = found[sizeof coder];
    std::memcpy(&stream.memory, &found[sizeof coder + 1], sizeof stream.memory);
    return stream;
}

}  // namespace ppmd_test
