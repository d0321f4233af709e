/*
 * Undoes the changes an archiver made to stretches of data so that they would pack better.
 * RecogniseFilter turns a program from the stream into one of six kinds by its length and
 * checksums; RunFilter then checks the registers against the block and hands both to that kind's
 * native routine. The routines check nothing themselves and rely on RunFilter for a sensible
 * channel count, width and size. The two branch routines change a copy in place, the other three
 * build a new buffer, and no state outlives a call.
 */
#include "platform/archive/libarchive/rar29_filters.h"

#include <cstdlib>

#include "platform/archive/crc32.h"

namespace rar29 {
namespace {

struct KnownProgram {
    std::size_t length;
    std::uint32_t crc;
    FilterKind kind;
};

// A kind is reached only through an entry here: length and CRC must both be those of the whole
// program, its leading check byte included.
constexpr KnownProgram Known[] = {
    {53, 0xAD576887, FilterKind::E8},       {57, 0x3CD7E57E, FilterKind::E8E9},
    {120, 0x3769893F, FilterKind::Itanium}, {29, 0x0E06077D, FilterKind::Delta},
    {149, 0x1C2C5DC8, FilterKind::Rgb},     {216, 0xBC85E701, FilterKind::Audio},
};

// Put together byte by byte, so neither p's alignment nor the machine's byte order matters; p
// needs four readable bytes.
std::uint32_t Get32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// x86 code: the 32-bit operand of each CALL (and, for E8E9, JMP) was made absolute by the
// archiver; it is made relative again. Addresses are taken modulo 16 MiB.
void X86(std::vector<std::uint8_t>& data, std::uint32_t fileOffset, bool jumps) {
    constexpr std::uint32_t Span = 0x1000000;
    const std::size_t size = data.size();
    // The opcode and its four operand bytes must all lie in the block: an opcode in the last four
    // bytes is left alone.
    for (std::size_t i = 0; i + 4 < size;) {
        const std::uint8_t byte = data[i++];
        if (byte != 0xE8 && !(jumps && byte == 0xE9)) continue;
        // The operand's own place, since i has already moved past the opcode.
        const auto offset = static_cast<std::uint32_t>(i) + fileOffset;
        const std::uint32_t address = Get32(&data[i]);
        // With offset 0x1000, an operand of 0x1500 becomes 0x500, while 0xFFFFFB00 (negative, but
        // not once the offset is added) becomes 0x00FFFB00. Operands of 16 MiB and more, or still
        // negative after the sum, stay as they are.
        if ((address & 0x80000000) != 0) {
            if (((address + offset) & 0x80000000) == 0) Put32(&data[i], address + Span);
        } else if (((address - Span) & 0x80000000) != 0) {
            Put32(&data[i], address - offset);
        }
        // Passed over whether changed or not, so that operand bytes are not taken for opcodes.
        i += 4;
    }
}

// Bits count from the lowest of the first byte. Only four bytes are read, so at % 8 + count may be
// at most 32, and count must not be 0, which would shift by the full width.
std::uint32_t GetBits(const std::uint8_t* data, unsigned at, unsigned count) {
    const std::uint32_t field = Get32(data + at / 8) >> (at % 8);
    return field & (0xFFFFFFFFu >> (32 - count));
}

// value must fit in count bits: anything above them would be ORed into the neighbouring bits.
void SetBits(std::uint8_t* data, std::uint32_t value, unsigned at, unsigned count) {
    std::uint8_t* p = data + at / 8;
    std::uint32_t keep = ~((0xFFFFFFFFu >> (32 - count)) << (at % 8));
    value <<= at % 8;
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>((p[i] & keep) | value);
        keep = keep >> 8 | 0xFF000000;
        value >>= 8;
    }
}

// IA-64 bundles of 16 bytes: the 20-bit target of each branch slot the template marks is made
// relative to the bundle again.
void Itanium(std::vector<std::uint8_t>& data, std::uint32_t fileOffset) {
    // Indexed by the template less 0x10; bit n set means that slot n is looked at.
    static constexpr std::uint8_t Slots[16] = {4, 4, 6, 6, 0, 0, 7, 7, 4, 4, 0, 0, 4, 4, 0, 0};
    std::uint32_t bundle = fileOffset >> 4;
    // The bound leaves room for four-byte reads: slot 2's field at bit 124 starts in byte 15 and
    // takes in three bytes after the bundle. The bundle number goes up for skipped bundles too.
    for (std::size_t at = 0; at + 21 < data.size(); at += 16, ++bundle) {
        const int kind = (data[at] & 0x1F) - 0x10;
        if (kind < 0) continue;
        const std::uint8_t slots = Slots[kind];
        for (unsigned slot = 0; slot < 3; ++slot) {
            if ((slots & (1u << slot)) == 0) continue;
            const unsigned start = slot * 41 + 5;
            if (GetBits(&data[at], start + 37, 4) != 5) continue;
            const std::uint32_t target = GetBits(&data[at], start + 13, 20);
            // Targets count bundles, not bytes, and wrap within 20 bits: target 5 in bundle 7
            // gives 0xFFFFE.
            SetBits(&data[at], (target - bundle) & 0xFFFFF, start + 13, 20);
        }
    }
}

// The block holds each channel's byte differences one channel after another; they are summed
// and interleaved again.
std::vector<std::uint8_t> Delta(std::span<const std::uint8_t> in, std::uint32_t channels) {
    std::vector<std::uint8_t> out(in.size());
    std::size_t from = 0;
    // Each stored byte is subtracted from the one before it in its channel. With 2 channels, input
    // 1 2 3 4 5 gives channel 0 the bytes 255, 253, 250 and channel 1 the bytes 252, 247, so the
    // output is 255 252 253 247 250.
    for (std::uint32_t channel = 0; channel < channels; ++channel) {
        std::uint8_t last = 0;
        for (std::size_t at = channel; at < out.size(); at += channels)
            out[at] = last = static_cast<std::uint8_t>(last - in[from++]);
    }
    return out;
}

// 24-bit pixels, each channel predicted from its left, upper and upper-left neighbours as PNG's
// Paeth predictor does, then green added back to red and blue.
std::vector<std::uint8_t> Rgb(std::span<const std::uint8_t> in, std::uint32_t width,
                              std::uint32_t redAt) {
    const std::size_t size = in.size();
    std::vector<std::uint8_t> out(size);
    std::size_t from = 0;
    for (std::size_t channel = 0; channel < 3; ++channel) {
        unsigned last = 0;
        for (std::size_t i = channel; i < size; i += 3) {
            unsigned predicted = last;
            // width is a row in bytes. Up to the second row's first pixel there is no upper-left
            // neighbour, and the left byte alone predicts.
            if (i >= width + 3) {
                const unsigned up = out[i - width];
                const unsigned upLeft = out[i - width - 3];
                // Unsigned wrapping is undone by the casts below. With left 10, up 20 and
                // upper-left 12 the guess is 18, the distances are 8, 2 and 6, and up is chosen;
                // ties go to left, then up.
                const unsigned guess = last + up - upLeft;
                const int pa = std::abs(static_cast<int>(guess - last));
                const int pb = std::abs(static_cast<int>(guess - up));
                const int pc = std::abs(static_cast<int>(guess - upLeft));
                predicted = pa <= pb && pa <= pc ? last : pb <= pc ? up : upLeft;
            }
            out[i] = static_cast<std::uint8_t>(predicted - in[from++]);
            last = out[i];
        }
    }
    // Done after all three channels are rebuilt, because the prediction works on red and blue with
    // green still taken off.
    for (std::size_t i = redAt; i + 2 < size; i += 3) {
        out[i] = static_cast<std::uint8_t>(out[i] + out[i + 1]);
        out[i + 2] = static_cast<std::uint8_t>(out[i + 2] + out[i + 1]);
    }
    return out;
}

// A byte taken as a two's-complement number.
int AsSigned(std::uint8_t byte) { return byte < 0x80 ? int{byte} : int{byte} - 0x100; }

// Interleaved audio channels, each byte the error of a predictor over the channel's last three
// deltas whose weights adapt every 32 bytes to the change that would have erred least.
std::vector<std::uint8_t> Audio(std::span<const std::uint8_t> in, std::uint32_t channels) {
    std::vector<std::uint8_t> out(in.size());
    std::size_t from = 0;
    for (std::uint32_t channel = 0; channel < channels; ++channel) {
        unsigned lastByte = 0;
        int lastDelta = 0;
        int d1 = 0, d2 = 0, d3 = 0;
        int k[3] = {};
        std::uint32_t error[7] = {};
        std::uint32_t count = 0;
        for (std::size_t i = channel; i < out.size(); i += channels, ++count) {
            // The order matters: d3 takes the old d2, and d2 (the change between the last two
            // deltas) needs d1 before it is replaced.
            d3 = d2;
            d2 = lastDelta - d1;
            d1 = lastDelta;
            // The prediction in eighths: last byte 100, k[0] = 2 and d1 = 4 give 808, so 101 is
            // predicted, and a code of 3 yields 98.
            const auto sum = static_cast<unsigned>(8 * static_cast<int>(lastByte) + k[0] * d1 +
                                                   k[1] * d2 + k[2] * d3);
            const std::uint8_t code = in[from++];
            const auto byte = static_cast<std::uint8_t>(((sum >> 3) & 0xFF) - code);
            out[i] = byte;
            lastDelta = AsSigned(static_cast<std::uint8_t>(byte - lastByte));
            lastByte = byte;
            const int d = AsSigned(code) * 8;
            const int against[3] = {d1, d2, d3};
            // error[0] adds up the error with the weights as they are; an odd entry, the error had
            // that weight been one lower, and the even entry after it, one higher.
            error[0] += static_cast<std::uint32_t>(std::abs(d));
            for (int j = 0; j < 3; ++j) {
                error[1 + 2 * j] += static_cast<std::uint32_t>(std::abs(d - against[j]));
                error[2 + 2 * j] += static_cast<std::uint32_t>(std::abs(d + against[j]));
            }
            // Weights are looked at on a channel's first byte and then on every 32nd after it; the
            // sums start again each time.
            if ((count & 0x1F) != 0) continue;
            std::uint32_t least = error[0];
            int which = 0;
            error[0] = 0;
            for (int j = 1; j < 7; ++j) {
                if (error[j] < least) {
                    least = error[j];
                    which = j;
                }
                error[j] = 0;
            }
            if (which == 0) continue;
            // Entry 4, for example, means k[1] goes up by one. The limits keep a weight between
            // -17 and 16.
            int& weight = k[(which - 1) / 2];
            if (which % 2 == 1) {
                if (weight >= -16) --weight;
            } else if (weight < 16) {
                ++weight;
            }
        }
    }
    return out;
}

}  // namespace

std::optional<FilterKind> RecogniseFilter(std::span<const std::uint8_t> program) {
    if (program.empty()) return std::nullopt;
    // The first byte must be the XOR of all the others, a cheap test before the CRC.
    std::uint8_t check = 0;
    for (std::size_t i = 1; i < program.size(); ++i) check ^= program[i];
    if (check != program[0]) return std::nullopt;
    const std::uint32_t crc = Crc32(program);
    for (const KnownProgram& known : Known)
        if (known.length == program.size() && known.crc == crc) return known.kind;
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> RunFilter(FilterKind kind, const FilterRegisters& r,
                                                   std::span<const std::uint8_t> block) {
    const std::size_t size = block.size();
    if (size > FilterMemory) return std::nullopt;
    switch (kind) {
        case FilterKind::E8:
        case FilterKind::E8E9: {
            if (size < 4) return std::nullopt;
            std::vector<std::uint8_t> data(block.begin(), block.end());
            X86(data, r[6], kind == FilterKind::E8E9);
            return data;
        }
        case FilterKind::Itanium: {
            if (size < 21) return std::nullopt;
            std::vector<std::uint8_t> data(block.begin(), block.end());
            Itanium(data, r[6]);
            return data;
        }
        case FilterKind::Delta:
            // Input and output are separate buffers of equal size here and in the two cases below,
            // so a block may fill only half the memory, 0x20000 bytes.
            if (size > FilterMemory / 2 || r[0] == 0 || r[0] > 1024) return std::nullopt;
            return Delta(block, r[0]);
        case FilterKind::Rgb:
            // r[0] is the row's bytes plus 3, and is tested against 3 first so that the
            // subtraction cannot wrap.
            if (size > FilterMemory / 2 || size < 3 || r[0] < 3 || r[0] - 3 > size || r[1] > 2)
                return std::nullopt;
            return Rgb(block, r[0] - 3, r[1]);
        case FilterKind::Audio:
            if (size > FilterMemory / 2 || r[0] == 0 || r[0] > 128) return std::nullopt;
            return Audio(block, r[0]);
    }
    return std::nullopt;
}

}  // namespace rar29
