// Methods 5 to 7, the first crunching: LZW with fixed 12-bit codes, whose table places each new
// string by hashing it, so the decoder must place them by the same hash to find them again.
//
// Format notes:
// - Two codes in three bytes, most significant bit first; the data ends with the last whole
//   code. There is no clear code and no end code; the table stops growing when full.
// - The table has 4096 slots. It starts with the 256 bytes, placed by hashing each with the
//   "no prefix" value 0xFFFF; each code after the first adds the string of the code before it
//   plus the first byte of its own.
// - A string's slot is its hash of (prefix + byte), taken as 16-bit DOS arithmetic: methods 5
//   and 6 square ((prefix + byte) | 0x800) and keep bits 6 to 17; method 7 keeps the low 12 bits
//   of (prefix + byte) * 15073. A taken slot sends the string to the end of that slot's chain of
//   collisions, and from there 101 slots on to the first free one, which joins the chain.
// - A code whose slot is still empty is the string being defined (the last string plus its own
//   first byte).
#include <array>
#include <vector>

#include "platform/archive/arc/arc_decode.h"
#include "platform/archive/arc/arc_output.h"
#include "platform/archive/bit_reader.h"

namespace arc {
namespace {

constexpr unsigned TableSize = 4096;
constexpr unsigned CodeBits = 12;
constexpr std::uint16_t NoPrefix = 0xFFFF;

struct Slot {
    bool used = false;
    std::uint16_t chain = 0;  // the next slot of this collision chain, 0 at its end
    std::uint16_t prefix = NoPrefix;
    std::uint8_t byte = 0;
};

unsigned Hash(CrunchHash hash, unsigned prefix, unsigned byte) {
    const std::uint32_t sum = (prefix + byte) & 0xFFFF;
    if (hash == CrunchHash::Fast) return (sum * 15073u) & 0xFFF;
    const std::uint64_t key = sum | 0x800;
    return static_cast<unsigned>((key * key) >> 6) & 0xFFF;
}

class StringTable {
public:
    explicit StringTable(CrunchHash hash) : hash_(hash), slots_(TableSize) {
        for (unsigned byte = 0; byte < 256; ++byte) Add(NoPrefix, static_cast<std::uint8_t>(byte));
    }

    bool Full() const { return count_ == TableSize; }
    const Slot& operator[](unsigned code) const { return slots_[code]; }

    // Pre: the table is not full.
    void Add(std::uint16_t prefix, std::uint8_t byte) {
        unsigned slot = Hash(hash_, prefix, byte);
        if (slots_[slot].used) {
            while (slots_[slot].chain != 0) slot = slots_[slot].chain;
            unsigned free = (slot + 101) % TableSize;
            while (slots_[free].used) free = (free + 1) % TableSize;
            slots_[slot].chain = static_cast<std::uint16_t>(free);
            slot = free;
        }
        slots_[slot] = Slot{true, 0, prefix, byte};
        ++count_;
    }

private:
    CrunchHash hash_;
    std::vector<Slot> slots_;
    unsigned count_ = 0;
};

template <typename Output>
DecodeError Decode(std::span<const std::uint8_t> packed, CrunchHash hash, Output& output) {
    StringTable table(hash);
    MsbBitReader bits(packed);
    if (bits.BitsLeft() < CodeBits) return output.Finish();
    unsigned old = bits.Read(CodeBits);
    if (!table[old].used || table[old].prefix != NoPrefix) return DecodeError::BadData;
    std::uint8_t first = table[old].byte;  // the first byte of the string last written
    if (!output.Put(first)) return output.Finish();
    std::array<std::uint8_t, TableSize + 1> stack;
    while (bits.BitsLeft() >= CodeBits) {
        const unsigned code = bits.Read(CodeBits);
        std::size_t depth = 0;
        unsigned walk = code;
        if (!table[code].used) {
            stack[depth++] = first;
            walk = old;
        }
        // A string's prefix was in the table before it, so in sound data the walk ends within
        // the table; a code for a slot still empty can tie a loop in damaged data.
        while (table[walk].prefix != NoPrefix) {
            if (depth == TableSize) return DecodeError::BadData;
            stack[depth++] = table[walk].byte;
            walk = table[walk].prefix;
        }
        first = table[walk].byte;
        if (!output.Put(first)) return output.Finish();
        while (depth > 0) {
            if (!output.Put(stack[--depth])) return output.Finish();
        }
        if (!table.Full()) table.Add(static_cast<std::uint16_t>(old), first);
        old = code;
    }
    return output.Finish();
}

}  // namespace

DecodeError Uncrunch(std::span<const std::uint8_t> packed, CrunchHash hash, bool runLengths,
                     std::span<std::uint8_t> out) {
    if (runLengths) {
        Rle90Output output(out);
        return Decode(packed, hash, output);
    }
    PlainOutput output(out);
    return Decode(packed, hash, output);
}

}  // namespace arc
