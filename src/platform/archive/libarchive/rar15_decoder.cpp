/*
 * Unpacks members by turning flags, literals and matches into one growing byte window. Decode
 * hands back a member's bytes and Pass keeps only the state they leave; both go through Run, which
 * takes flags to choose Literal, ShortMatch or LongMatch until enough bytes are written. These
 * update the averages and weights that decide how the next item is read, so a changed step can
 * garble what follows. The bit reader and badDistance_ remember errors, and Run looks at them
 * between steps.
 */
#include "platform/archive/libarchive/rar15_decoder.h"

#include <algorithm>
#include <bit>

namespace rar15 {

const NumberCode Length1 = {
    2,
    {0x8000, 0xA000, 0xC000, 0xD000, 0xE000, 0xEA00, 0xEE00, 0xF000, 0xF200, 0xF200, 0xFFFF},
    {0, 0, 0, 2, 3, 5, 7, 11, 16, 20, 24, 32, 32}};
const NumberCode Length2 = {
    3,
    {0xA000, 0xC000, 0xD000, 0xE000, 0xEA00, 0xEE00, 0xF000, 0xF200, 0xF240, 0xFFFF, 0xFFFF},
    {0, 0, 0, 0, 5, 7, 9, 13, 18, 22, 26, 34, 36}};
const std::array<NumberCode, 5> Places = {{
    {4,
     {0x8000, 0xC000, 0xE000, 0xF200, 0xF200, 0xF200, 0xF200, 0xF200, 0xFFFF, 0xFFFF, 0xFFFF},
     {0, 0, 0, 0, 0, 8, 16, 24, 33, 33, 33, 33, 33}},
    {5,
     {0x2000, 0xC000, 0xE000, 0xF000, 0xF200, 0xF200, 0xF7E0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
     {0, 0, 0, 0, 0, 0, 4, 44, 60, 76, 80, 80, 127}},
    {5,
     {0x1000, 0x2400, 0x8000, 0xC000, 0xFA00, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
     {0, 0, 0, 0, 0, 0, 2, 7, 53, 117, 233, 0, 0}},
    {6,
     {0x0800, 0x2400, 0xEE00, 0xFE80, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
     {0, 0, 0, 0, 0, 0, 0, 2, 16, 218, 251, 0, 0}},
    {8,
     {0xFF00, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0}},
}};

namespace {

// The short match forms: each a prefix of the next byte of the stream, found in order. Form 1 of
// the first set and form 3 of the second take the toggled length; untoggled, their prefix hides
// the far form's.
struct ShortForms {
    std::uint8_t lengths[15];
    std::uint8_t prefixes[15];
};
constexpr ShortForms Forms[2] = {
    {{1, 3, 4, 4, 5, 6, 7, 8, 8, 4, 4, 5, 6, 6, 4},
     {0x00, 0xA0, 0xD0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF, 0xC0, 0x80, 0x90, 0x98, 0x9C, 0xB0}},
    {{2, 3, 3, 3, 4, 4, 5, 6, 6, 4, 4, 5, 6, 6, 4},
     {0x00, 0x40, 0x60, 0xA0, 0xD0, 0xE0, 0xF0, 0xF8, 0xFC, 0xC0, 0x80, 0x90, 0x98, 0x9C, 0xB0}},
};
constexpr unsigned RepeatLast = 9;        // the last match again
constexpr unsigned FirstOld = 10;         // 10 to 13: one of the last four distances
constexpr unsigned FarShort = 14;         // a distance of 32 KiB or more
constexpr unsigned ToggleLength = 0x101;  // with form 10, toggles the short forms' lengths

constexpr unsigned LiteralLimit = 0xA1;
// A count at its limit is made anew before the next use; at 0xFF one more would carry into the
// value's byte.
constexpr unsigned CountLimit = 0xFF;

std::array<std::uint8_t, 256> Values(std::uint8_t (*at)(unsigned)) {
    std::array<std::uint8_t, 256> values{};
    for (unsigned i = 0; i < 256; ++i) values[i] = at(i);
    return values;
}

}  // namespace

// Walks the bounds to find the code's length, then adds its offset among the codes of that length.
// With Length1 and a window of 0xA000, two bounds are passed: the length is 2 + 2 = 4, the offset
// 0 and the result bases[4] = 3.
unsigned ReadNumber(MsbBitReader& bits, const NumberCode& code) {
    // Clearing the low four bits keeps the window at 0xFFF0 or less, under the last bound of
    // 0xFFFF, so the loop ends inside the table.
    const std::uint32_t window = bits.Peek(16) & 0xFFF0;
    std::size_t i = 0;
    while (code.bounds[i] <= window) ++i;
    const unsigned length = code.first + static_cast<unsigned>(i);
    bits.Skip(length);
    const std::uint32_t start = i == 0 ? 0 : code.bounds[i - 1];
    return ((window - start) >> (16 - length)) + code.bases[length];
}

void RankedList::Reset(const std::array<std::uint8_t, 256>& values, bool rescaled, unsigned limit) {
    for (unsigned i = 0; i < 256; ++i) entries_[i] = static_cast<std::uint16_t>(values[i] << 8);
    firstWith_.fill(0);
    limit_ = limit;
    if (rescaled) Rescale();
    rescales_ = 0;
}

// Keeps order and values and replaces the counts: places 0 to 31 get 7, 224 to 255 get 0.
// firstWith_ has to follow: count 6 starts at 32, count 0 at 224, and count 7 keeps the 0 of the
// fill.
void RankedList::Rescale() {
    for (unsigned i = 0; i < 256; ++i)
        entries_[i] = static_cast<std::uint16_t>((entries_[i] & 0xFF00) | (7 - i / 32));
    firstWith_.fill(0);
    for (unsigned count = 0; count < 7; ++count)
        firstWith_[count] = static_cast<std::uint16_t>((7 - count) * 32);
}

// Swaps the entry with the first of its count and then counts it, so it joins the end of the next
// group and nothing else moves. On a fresh literal list Use(5) returns 5, leaves 0x0501 at place 0
// and 0x0000 at place 5. place must be below 256.
std::uint8_t RankedList::Use(unsigned place) {
    for (;;) {
        const std::uint16_t entry = entries_[place];
        const unsigned count = entry & 0xFF;
        if (count >= limit_) {
            // This changes the entry's own count, so it is read again; the new count is at most 7,
            // under both limits.
            Rescale();
            ++rescales_;
            continue;
        }
        const unsigned to = firstWith_[count]++;
        entries_[place] = entries_[to];
        entries_[to] = static_cast<std::uint16_t>(entry + 1);
        return static_cast<std::uint8_t>(entry >> 8);
    }
}

unsigned RankedList::PlaceOf(std::uint8_t value) const {
    unsigned place = 0;
    while ((entries_[place] >> 8) != value) ++place;
    return place;
}

void Decoder::Reset() {
    window_.clear();
    literals_.Reset(Values([](unsigned i) { return static_cast<std::uint8_t>(i); }), false,
                    LiteralLimit);
    farHighs_.Reset(Values([](unsigned i) { return static_cast<std::uint8_t>(i); }), true,
                    CountLimit);
    flagBytes_.Reset(Values([](unsigned i) { return static_cast<std::uint8_t>(0x100 - i); }), false,
                     CountLimit);
    for (unsigned i = 0; i < 256; ++i) nearDistances_[i] = static_cast<std::uint8_t>(i);
    oldDistances_.fill(0);
    oldAt_ = 0;
    lastDistance_ = lastLength_ = 0;
    averageFarPlace_ = averageShort_ = averageLong_ = averageLong3_ = literalRun_ = 0;
    shortToggle_ = false;
    averagePlace_ = 0x3500;
    longDistance_ = 0x2001;
    literalWeight_ = longWeight_ = 0x80;
}

// Only the last window's worth of what came before can be reached.
void Decoder::Trim() {
    if (window_.size() > Window)
        window_.erase(window_.begin(), window_.end() - static_cast<std::ptrdiff_t>(Window));
}

// The bytes of a match, all of them: one running past the member's end leaves its last bytes in
// the window, where a solid archive's next member may reach them.
void Decoder::Copy(std::size_t distance, std::size_t length) {
    // Distance 0 can come from a repeat before the first match, as the remembered distances start
    // at 0. Nothing is written then.
    if (distance == 0 || distance > window_.size()) {
        badDistance_ = true;
        return;
    }
    // Byte by byte, because source and target may overlap: distance 1 and length 5 repeat the last
    // byte five times.
    for (std::size_t i = 0; i < length; ++i) window_.push_back(window_[window_.size() - distance]);
}

// A match at a distance the next matches may name again.
void Decoder::CopyNew(std::size_t distance, std::size_t length) {
    oldDistances_[oldAt_] = distance;
    oldAt_ = (oldAt_ + 1) & 3;
    lastDistance_ = distance;
    lastLength_ = length;
    Copy(distance, length);
}

void Decoder::ReadFlags(MsbBitReader& bits) {
    const unsigned place = ReadNumber(bits, Places[2]);
    if (place < 256) flags_ = flagBytes_.Use(place);  // else the spent flags stay: zeros
}

bool Decoder::TakeFlag(MsbBitReader& bits) {
    // Flags are fetched when one is needed, not when the last is spent: other items lie before
    // them in the stream, and reading ahead would take their bits.
    if (flagsLeft_ == 0) {
        ReadFlags(bits);
        flagsLeft_ = 8;
    }
    --flagsLeft_;
    const bool set = (flags_ & 0x80) != 0;
    flags_ = static_cast<std::uint8_t>(flags_ << 1);
    return set;
}

// Writes one byte, unless byte mode's escape ends the run or copies a match. averagePlace_ settles
// near 256 times the usual place, so literals around place 16 hover near 0x1000 and are read with
// Places[1].
void Decoder::Literal(MsbBitReader& bits) {
    const unsigned code = averagePlace_ > 0x75FF   ? 4
                          : averagePlace_ > 0x5DFF ? 3
                          : averagePlace_ > 0x35FF ? 2
                          : averagePlace_ > 0x0DFF ? 1
                                                   : 0;
    unsigned place = ReadNumber(bits, Places[code]);
    if (byteMode_) {
        // Place 0 escapes: the run's end, or a match of 3 or 4 bytes.
        if (place == 0) {
            if (bits.Read(1) != 0) {
                byteMode_ = false;
                literalRun_ = 0;
                return;
            }
            const std::size_t length = bits.Read(1) != 0 ? 4 : 3;
            const std::size_t distance = ReadNumber(bits, Places[2]) << 5 | bits.Read(5);
            Copy(distance, length);
            return;
        }
        // The escape uses up place 0, so 1 to 256 stand for places 0 to 255 here.
        --place;
    } else {
        place &= 0xFF;
        // From the 17th literal in a row on, byte mode starts once the current flags are used up,
        // so none is left waiting.
        if (literalRun_++ >= 16 && flagsLeft_ == 0) byteMode_ = true;
    }
    averagePlace_ += place;
    averagePlace_ -= averagePlace_ >> 8;
    literalWeight_ += 16;
    // From 0x80, eight literals reach 0x100: their weight falls to 0x90 and longWeight_ is halved.
    // LongMatch does the reverse, so the kind seen lately tends to get the shorter flag.
    if (literalWeight_ > 0xFF) {
        literalWeight_ = 0x90;
        longWeight_ >>= 1;
    }
    window_.push_back(literals_.Use(place));
}

void Decoder::ShortMatch(MsbBitReader& bits) {
    literalRun_ = 0;
    // repeats_ stays at 2 while the bit is 1, so the next short match asks again.
    if (repeats_ == 2) {
        // After two repeats a bit says whether the last match comes a third time.
        if (bits.Read(1) != 0) {
            Copy(lastDistance_, lastLength_);
            return;
        }
        repeats_ = 0;
    }
    const std::uint32_t next = bits.Peek(8);
    const ShortForms& forms = Forms[averageShort_ >= 37 ? 1 : 0];
    const unsigned toggled = averageShort_ >= 37 ? 3 : 1;
    unsigned form = 0;
    unsigned length = 0;
    for (; form < 15; ++form) {
        length = form == toggled ? 3u + shortToggle_ : forms.lengths[form];
        // Compares the top length bits only: next 0xA5 misses form 0 of the first set and matches
        // form 1 (0xA0, 3 bits). In both sets the prefixes cover every byte, toggled or not, so
        // the loop breaks before 15.
        if (((next ^ forms.prefixes[form]) & ~(0xFFu >> length) & 0xFF) == 0) break;
    }
    bits.Skip(length);
    if (form == RepeatLast) {
        ++repeats_;
        Copy(lastDistance_, lastLength_);
        return;
    }
    repeats_ = 0;
    if (form == FarShort) {
        // Named again by the last match's form only, not among the last four.
        lastLength_ = ReadNumber(bits, Length2) + 5;
        lastDistance_ = bits.Read(15) | 0x8000;
        Copy(lastDistance_, lastLength_);
        return;
    }
    if (form >= FirstOld) {
        // Form 10 is the newest distance, 13 the oldest: with oldAt_ at 1, form 12 gives (1 - 3) &
        // 3, slot 2.
        const std::size_t distance = oldDistances_[(oldAt_ - (form - RepeatLast)) & 3];
        std::size_t matched = ReadNumber(bits, Length1) + 2;
        // The top code of Length1 gives 255, and 255 + 2 is 0x101: with form 10 it writes no
        // bytes.
        if (matched == ToggleLength && form == FirstOld) {
            shortToggle_ = !shortToggle_;
            return;
        }
        if (distance > 256) ++matched;
        if (distance >= longDistance_) ++matched;
        CopyNew(distance, matched);
        return;
    }
    averageShort_ += form;
    averageShort_ -= averageShort_ >> 4;
    const unsigned place = ReadNumber(bits, Places[2]) & 0xFF;
    const std::uint8_t distance = nearDistances_[place];
    if (place > 0) std::swap(nearDistances_[place], nearDistances_[place - 1]);
    CopyNew(std::size_t{distance} + 1, form + 2);
}

void Decoder::LongMatch(MsbBitReader& bits) {
    literalRun_ = 0;
    longWeight_ += 16;
    if (longWeight_ > 0xFF) {
        longWeight_ = 0x90;
        literalWeight_ >>= 1;
    }
    const unsigned averageBefore = averageLong_;
    unsigned length = 0;
    if (averageLong_ >= 122) {
        length = ReadNumber(bits, Length2);
    } else if (averageLong_ >= 64) {
        length = ReadNumber(bits, Length1);
    } else if (const std::uint32_t window = bits.Peek(16); window < 0x100) {
        length = window;  // sent whole
        bits.Skip(16);
    } else {
        // Window 0x2000 has two leading zeros: length 2, three bits used. Seven is the most here,
        // since eight zeros put the window under 0x100.
        length = static_cast<unsigned>(std::countl_zero(static_cast<std::uint16_t>(window)));
        bits.Skip(length + 1);  // as zeros ended by a one
    }
    averageLong_ += length;
    averageLong_ -= averageLong_ >> 5;

    const unsigned code = averageFarPlace_ > 0x28FF ? 2 : averageFarPlace_ > 0x06FF ? 1 : 0;
    const unsigned place = ReadNumber(bits, Places[code]);
    averageFarPlace_ += place;
    averageFarPlace_ -= averageFarPlace_ >> 8;
    const std::size_t distance = std::size_t{farHighs_.Use(place & 0xFF)} << 7 | bits.Read(7);

    const unsigned average3Before = averageLong3_;
    // Works on the length as sent, before the additions below. The counter rises on length 0 at
    // distances up to longDistance_, falls on others but 1 and 4, and stays at or below 255.
    if (length != 1 && length != 4) {
        if (length == 0 && distance <= longDistance_) {
            ++averageLong3_;
            averageLong3_ -= averageLong3_ >> 8;
        } else if (averageLong3_ > 0) {
            --averageLong3_;
        }
    }
    length += 3;
    if (distance >= longDistance_) ++length;
    // ShortMatch's near forms give lengths 2 to 10 at distances up to 256, so a long match there
    // starts at 3 + 8 = 11.
    if (distance <= 256) length += 8;
    // Set once the length is settled, from the averages before this match, so it applies from the
    // next one on.
    longDistance_ = average3Before > 0xB0 || (averagePlace_ >= 0x2A00 && averageBefore < 0x40)
                        ? 0x7F00
                        : 0x2001;
    CopyNew(distance, length);
}

DecodeError Decoder::Run(std::span<const std::uint8_t> packed, std::uint64_t size, bool solid,
                         bool keep) {
    if (!solid) Reset();
    flags_ = 0;
    flagsLeft_ = 0;
    byteMode_ = false;
    repeats_ = 0;
    badDistance_ = false;
    MsbBitReader bits(packed);
    const std::uint64_t start = window_.size();
    std::uint64_t dropped = 0;  // bytes of this member no longer held
    const auto spent = [this] { return budget_ != nullptr && budget_->Spent(); };
    if (size != 0) {
        if (spent()) return DecodeError::BadData;
        ReadFlags(bits);
        flagsLeft_ = 8;
    }
    for (unsigned steps = 1; dropped + window_.size() - start < size; ++steps) {
        // Looks at the step before. Truncation is asked first, as bits read past the end may also
        // have made a bad distance.
        if (bits.Overrun()) return DecodeError::Truncated;
        if (badDistance_) return DecodeError::BadDistance;
        if (steps % (1u << 16) == 0 && spent()) return DecodeError::BadData;
        // Waiting for four windows before cutting back to one keeps the moving of the tail cheap
        // per byte written.
        if (!keep && window_.size() > 4 * Window) {
            const std::size_t drop = window_.size() - Window;
            window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(drop));
            dropped += drop;
            // A stretch written: a passed member of any size within the caps goes on.
            if (budget_ != nullptr) budget_->Progress();
        }
        if (byteMode_) {
            Literal(bits);
        } else if (TakeFlag(bits)) {
            // The kind with the greater weight costs one flag (1), the other two (0, 1); 0, 0 is a
            // short match. Equal weights favour literals.
            if (longWeight_ > literalWeight_) {
                LongMatch(bits);
            } else {
                Literal(bits);
            }
        } else if (TakeFlag(bits)) {
            if (longWeight_ > literalWeight_) {
                Literal(bits);
            } else {
                LongMatch(bits);
            }
        } else {
            ShortMatch(bits);
        }
    }
    if (bits.Overrun()) return DecodeError::Truncated;
    if (badDistance_) return DecodeError::BadDistance;
    return DecodeError::None;
}

DecodeResult Decoder::Decode(std::span<const std::uint8_t> packed, std::size_t size, bool solid) {
    if (size > MaxMemberSize) return DecodeFailure(DecodeError::TooLarge);
    // Has to come before start is taken, as trimming shifts positions in the window.
    if (solid) Trim();
    const std::size_t start = solid ? window_.size() : 0;
    const DecodeError error = Run(packed, size, solid, true);
    if (error != DecodeError::None) return DecodeFailure(error);
    DecodeResult result;
    const auto from = window_.begin() + static_cast<std::ptrdiff_t>(start);
    // Takes size bytes and not the rest of the window, which may end with the tail of an overlong
    // match.
    result.bytes.assign(from, from + static_cast<std::ptrdiff_t>(size));
    return result;
}

DecodeError Decoder::Pass(std::span<const std::uint8_t> packed, std::uint64_t size, bool solid) {
    if (solid) Trim();
    return Run(packed, size, solid, false);
}

}  // namespace rar15
