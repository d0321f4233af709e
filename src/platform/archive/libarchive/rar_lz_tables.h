// The match tables RAR 2.0 and 2.9 share: each code's base and count of extra bits for match
// lengths, short distances and distances (2.0 has the first 48 distance codes, 2.9 all 60).
#pragma once

#include <cstdint>

namespace rarlz {

inline constexpr std::uint8_t LengthBase[28] = {0,  1,  2,  3,   4,   5,   6,   7,  8,  10,
                                                12, 14, 16, 20,  24,  28,  32,  40, 48, 56,
                                                64, 80, 96, 112, 128, 160, 192, 224};
inline constexpr std::uint8_t LengthBits[28] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                                2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
inline constexpr std::uint8_t ShortBase[8] = {0, 4, 8, 16, 32, 64, 128, 192};
inline constexpr std::uint8_t ShortBits[8] = {2, 2, 3, 4, 5, 6, 6, 6};

// Distances: how many codes take each count of extra bits (0 to 18), in order; each code's base
// follows the one before by 2 to the power of its extra bits.
struct DistanceCodes {
    static constexpr unsigned Count = 60;
    std::uint32_t base[Count] = {};
    std::uint8_t bits[Count] = {};
    constexpr DistanceCodes() {
        constexpr std::uint8_t perBits[19] = {4, 2, 2, 2, 2, 2, 2,  2, 2, 2,
                                              2, 2, 2, 2, 2, 2, 14, 0, 12};
        std::uint32_t next = 0;
        unsigned code = 0;
        for (unsigned extra = 0; extra < 19; ++extra)
            for (unsigned k = 0; k < perBits[extra]; ++k, ++code) {
                base[code] = next;
                bits[code] = static_cast<std::uint8_t>(extra);
                next += 1u << extra;
            }
    }
};
inline constexpr DistanceCodes Distances;

}  // namespace rarlz
