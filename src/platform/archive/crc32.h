// CRC-32 as ZIP and ARJ use it (reflected polynomial 0xEDB88320, initial and final inversion).
#pragma once

#include <cstdint>
#include <span>

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
