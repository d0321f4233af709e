// RAR 1.5's compression (the method of unpack version 15, which RAR 1.5 to 2.0 wrote): LZ77 over
// a 64 KiB window with no code tables in the stream. Literals, the high bytes of long distances,
// the short distances and the bytes of flags that say what comes next are each sent as a place in
// a list the decoder keeps in order of use, the places coded by one of a few fixed codes chosen
// by running averages. The library the program reads RAR through has only the later methods.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/archive/bit_reader.h"
#include "platform/archive/decode_result.h"
#include "platform/archive/work_budget.h"

namespace rar15 {

// One of the fixed codes for places and lengths: codes of length first + i start at bound i - 1
// (0 for the first) in the 16-bit window, and the code of length n gives base[n] plus its place
// among the codes of that length. The last bound is 0xFFFF, beyond every window read.
struct NumberCode {
    unsigned first;
    std::array<std::uint16_t, 11> bounds;
    std::array<std::uint16_t, 13> bases;
};

// The codes of the method: two for match lengths, five for places.
extern const NumberCode Length1, Length2;
extern const std::array<NumberCode, 5> Places;

// Reads one number in code (0 to 256; 256 is no place of a list).
unsigned ReadNumber(MsbBitReader& bits, const NumberCode& code);

// A list of 256 values kept most used first: each entry is its value in the high byte and its
// count of uses in the low byte. A use moves the entry to the first place of those with its
// count, then counts it; when a count would pass the limit, the counts are made anew by place
// (32 entries at 7 uses, 32 at 6, ...).
class RankedList {
public:
    // values: the value at each place; rescaled: start with the counts made anew.
    void Reset(const std::array<std::uint8_t, 256>& values, bool rescaled, unsigned limit);
    // The value at place, after which the list is reordered.
    std::uint8_t Use(unsigned place);
    // The place of value (for an encoder).
    unsigned PlaceOf(std::uint8_t value) const;
    // How often the counts were made anew since Reset.
    unsigned Rescales() const { return rescales_; }

private:
    void Rescale();

    std::array<std::uint16_t, 256> entries_{};
    std::array<std::uint16_t, 256> firstWith_{};  // the first place of entries with a count
    unsigned limit_ = 0;
    unsigned rescales_ = 0;
};

// One decoder per archive: in a solid archive each member goes on from the state (window, lists,
// averages, the distances last used) the one before it left.
class Decoder {
public:
    static constexpr std::size_t Window = 1 << 16;

    // The member of size bytes packed in packed. solid: it continues the previous member's
    // state; otherwise the state starts afresh.
    DecodeResult Decode(std::span<const std::uint8_t> packed, std::size_t size, bool solid);
    // A member of a solid archive passed on the way to a later one: decoded for the state it
    // leaves, its bytes not kept, so that it may be of any size.
    DecodeError Pass(std::span<const std::uint8_t> packed, std::uint64_t size, bool solid);
    // The processor time decoding may take: once spent, a member fails as damaged at its start
    // or within a few milliseconds.
    void SetBudget(WorkBudget* budget) { budget_ = budget; }

private:
    void Reset();
    void Trim();
    DecodeError Run(std::span<const std::uint8_t> packed, std::uint64_t size, bool solid,
                    bool keep);
    bool TakeFlag(MsbBitReader& bits);
    void ReadFlags(MsbBitReader& bits);
    void Literal(MsbBitReader& bits);
    void ShortMatch(MsbBitReader& bits);
    void LongMatch(MsbBitReader& bits);
    void Copy(std::size_t distance, std::size_t length);
    void CopyNew(std::size_t distance, std::size_t length);

    std::vector<std::uint8_t> window_;  // the last Window bytes of earlier members, then this one's
    RankedList literals_, farHighs_, flagBytes_;
    std::array<std::uint8_t, 256> nearDistances_{};  // each use swaps it one place forward
    std::array<std::size_t, 4> oldDistances_{};
    unsigned oldAt_ = 0;
    std::size_t lastDistance_ = 0;
    std::size_t lastLength_ = 0;
    // The running averages and counters that pick codes and forms.
    unsigned averagePlace_ = 0;     // of literal places
    unsigned averageFarPlace_ = 0;  // of long distances' high-byte places
    unsigned averageShort_ = 0;     // of short match forms
    unsigned averageLong_ = 0;      // of long match lengths
    unsigned averageLong3_ = 0;
    unsigned longDistance_ = 0;   // from which a distance gives a match one byte more
    unsigned literalWeight_ = 0;  // which of literals and long matches takes the 1-bit flag
    unsigned longWeight_ = 0;
    unsigned literalRun_ = 0;
    bool shortToggle_ = false;  // one short form is a bit longer, another one shorter
    // What starts afresh with each member.
    std::uint8_t flags_ = 0;
    unsigned flagsLeft_ = 0;
    bool byteMode_ = false;  // a run of literals, sent without flags
    unsigned repeats_ = 0;   // the last match repeated in a row
    bool badDistance_ = false;
    WorkBudget* budget_ = nullptr;
};

}  // namespace rar15
