// A small DOS program for self-extractor tests: an MZ header whose image ends at size, code of
// NOPs after it. Formats' archives appended to it make the self-extractors of the era.
#pragma once

#include <cstdint>
#include <vector>

inline std::vector<std::uint8_t> DosStub(std::size_t size = 1500) {
    std::vector<std::uint8_t> stub(size, 0x90);
    stub[0] = 'M';
    stub[1] = 'Z';
    const std::size_t lastPage = size % 512;
    const std::size_t pages = (size + 511) / 512;
    stub[2] = static_cast<std::uint8_t>(lastPage);
    stub[3] = static_cast<std::uint8_t>(lastPage >> 8);
    stub[4] = static_cast<std::uint8_t>(pages);
    stub[5] = static_cast<std::uint8_t>(pages >> 8);
    for (std::size_t i = 6; i < 0x1C; ++i) stub[i] = 0;
    return stub;
}
