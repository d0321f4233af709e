// CRC-16 as ARC, ZOO and LHA use it: polynomial x^16 + x^15 + x^2 + 1 taken reflected (0xA001),
// starting from zero, no final inversion.
#pragma once

#include <cstdint>
#include <span>

std::uint16_t Crc16(std::span<const std::uint8_t> bytes, std::uint16_t crc = 0);

// The same, in the form the engine's member checks take.
inline std::uint32_t Crc16Of(std::span<const std::uint8_t> bytes) { return Crc16(bytes); }
