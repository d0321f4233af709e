// The filters RAR 2.9 runs over stretches of decoded data before they are written: programs for a
// small virtual machine, sent inside the compressed stream. The archiver only ever sends six
// fixed programs, which decoders recognise by their length and CRC-32 and carry out natively;
// any other program is not run, and the member it belongs to cannot be decoded.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace rar29 {

enum class FilterKind { E8, E8E9, Itanium, Delta, Rgb, Audio };

// The program's kind, or nothing for a program that is none of the six.
std::optional<FilterKind> RecogniseFilter(std::span<const std::uint8_t> program);

// The machine's registers a filter starts with: its parameters (channels, a picture's width...),
// the block's length in [4] and the block's place in the member's output in [6].
using FilterRegisters = std::array<std::uint32_t, 7>;

// The largest block the machine's memory holds.
inline constexpr std::size_t FilterMemory = 0x40000;

// The block filtered, of the same length; nothing when the parameters do not fit the block, as
// the machine's own checks refuse them.
std::optional<std::vector<std::uint8_t>> RunFilter(FilterKind kind, const FilterRegisters& r,
                                                   std::span<const std::uint8_t> block);

}  // namespace rar29
