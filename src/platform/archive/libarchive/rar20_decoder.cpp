/*
 * Decodes members either as literals and LZ matches or as interleaved audio channels, with prefix
 * codes whose lengths are sent in the stream. Run reads tables when none carry over, has DecodeLz
 * split the member into stretches for DecodeStretch, then looks for tables sent ahead for the next
 * member. Decode and Pass share the window, the tables and the distance history, so members of a
 * solid archive must go through one Decoder in order.
 */
#include "platform/archive/libarchive/rar20_decoder.h"

#include <algorithm>
#include <cstdlib>

#include "platform/archive/libarchive/rar_lz_tables.h"

namespace rar20 {
namespace {

using rarlz::Distances;
using rarlz::LengthBase;
using rarlz::LengthBits;
using rarlz::ShortBase;
using rarlz::ShortBits;

// The main code's symbols past the literals.
constexpr unsigned RepeatLast = 256;  // the last match again
constexpr unsigned FirstOld = 257;    // 257 to 260: one of the last four distances
constexpr unsigned FirstShort = 261;  // 261 to 268: two bytes from close by
constexpr unsigned NewTables = 269;
constexpr unsigned FirstLong = 270;
constexpr unsigned AudioNewTables = 256;

constexpr std::size_t PreSymbols = 19;

// RAR's tables may leave part of the code space unused.
bool BuildCode(PrefixCode& code, std::span<const std::uint8_t> lengths) {
    return code.Build(lengths, PrefixCode::Fill::UnderFull);
}

}  // namespace

// Predicts a byte from the channel's last byte and five weighted deltas, then subtracts the sent
// error. Weights count in eighths: with all at 0, lastByte 100 and delta 0xFE (-2), the prediction
// is 100 and the byte 102. channelDelta brings in the change of the byte decoded just before,
// whichever channel it was in, and leaves with this one's.
std::uint8_t DecodeAudioByte(AudioChannel& c, int& channelDelta, std::uint8_t delta) {
    ++c.count;
    // Oldest first, and d[1] before d[0], as it needs the earlier delta that d[0] still holds.
    c.d[3] = c.d[2];
    c.d[2] = c.d[1];
    c.d[1] = c.lastDelta - c.d[0];
    c.d[0] = c.lastDelta;
    const int predicted = ((8 * c.lastByte + c.k[0] * c.d[0] + c.k[1] * c.d[1] + c.k[2] * c.d[2] +
                            c.k[3] * c.d[3] + c.k[4] * channelDelta) >>
                           3) &
                          0xFF;
    const auto byte = static_cast<std::uint8_t>(predicted - delta);
    const int scaled = (delta < 0x80 ? int{delta} : int{delta} - 0x100) * 8;  // signed
    // The error each weight, one step up or down, would have made.
    const int against[5] = {c.d[0], c.d[1], c.d[2], c.d[3], channelDelta};
    // Sums are in eighths, like the weights. error[0] is for no change; of the others, odd entries
    // are for a weight one lower, even ones for one higher.
    c.error[0] += static_cast<std::uint32_t>(std::abs(scaled));
    for (int i = 0; i < 5; ++i) {
        c.error[1 + 2 * i] += static_cast<std::uint32_t>(std::abs(scaled - against[i]));
        c.error[2 + 2 * i] += static_cast<std::uint32_t>(std::abs(scaled + against[i]));
    }
    const int change = (byte - c.lastByte) & 0xFF;
    channelDelta = c.lastDelta = change < 0x80 ? change : change - 0x100;  // as a signed byte
    c.lastByte = byte;
    // Every 32 bytes the least of the 11 sums moves at most one weight by one step: entry 3 lowers
    // k[1]. A tie with error[0] changes nothing, and the sums start again from 0.
    if ((c.count & 0x1F) == 0) {
        std::uint32_t least = c.error[0];
        int which = 0;
        c.error[0] = 0;
        for (int i = 1; i < 11; ++i) {
            if (c.error[i] < least) {
                least = c.error[i];
                which = i;
            }
            c.error[i] = 0;
        }
        if (which != 0) {
            int& k = c.k[(which - 1) / 2];
            if (which % 2 == 1) {
                // A weight at -16 may still step down, so the range is -17 to 16.
                if (k >= -16) --k;
            } else if (k < 16) {
                ++k;
            }
        }
    }
    return byte;
}

void Decoder::Reset() {
    window_.clear();
    oldLengths_.fill(0);
    tablesRead_ = false;
    audio_ = false;
    channels_ = 1;
    channel_ = 0;
    channelDelta_ = 0;
    audioState_ = {};
    oldDistances_.fill(0);
    oldAt_ = 0;
    lastDistance_ = 0;
    lastLength_ = 0;
}

bool Decoder::ReadTables(MsbBitReader& bits) {
    // A spent budget fails like a broken table, which ends the member.
    if (budget_ != nullptr && budget_->Spent()) return false;
    audio_ = bits.Read(1) != 0;
    if (bits.Read(1) == 0) oldLengths_.fill(0);  // else the lengths are sent as changes
    std::size_t count = MainSymbols + DistanceSymbols + RepeatSymbols;
    if (audio_) {
        channels_ = bits.Read(2) + 1;
        // The channel in turn may lie past the end when the new tables have fewer channels.
        if (channel_ >= channels_) channel_ = 0;
        count = AudioSymbols * channels_;
    }
    std::array<std::uint8_t, PreSymbols> preLengths{};
    for (std::uint8_t& length : preLengths) length = static_cast<std::uint8_t>(bits.Read(4));
    PrefixCode pre;
    if (!BuildCode(pre, preLengths)) return false;
    std::array<std::uint8_t, AudioSymbols * 4> lengths{};
    for (std::size_t i = 0; i < count;) {
        const unsigned symbol = pre.Decode(bits);
        if (symbol < 16) {
            // Added modulo 16 to the length before: 14 and a sent 3 give 1. With the old lengths
            // cleared, the symbol is the length itself.
            lengths[i] = static_cast<std::uint8_t>((symbol + oldLengths_[i]) & 0xF);
            ++i;
        } else if (symbol == 16) {
            if (i == 0) return false;  // nothing to repeat
            // Repeats the previous length 3 to 6 times; this run and the zero runs below are cut
            // off at count.
            for (unsigned n = bits.Read(2) + 3; n > 0 && i < count; --n, ++i)
                lengths[i] = lengths[i - 1];
        } else if (symbol == 17 || symbol == 18) {
            unsigned n = symbol == 17 ? bits.Read(3) + 3 : bits.Read(7) + 11;
            for (; n > 0 && i < count; --n, ++i) lengths[i] = 0;
        } else {
            return false;
        }
        if (bits.Overrun()) return false;
    }
    const auto all = std::span<const std::uint8_t>(lengths);
    if (audio_) {
        for (unsigned c = 0; c < channels_; ++c)
            if (!BuildCode(audioCodes_[c], all.subspan(c * AudioSymbols, AudioSymbols)))
                return false;
    } else if (!BuildCode(main_, all.first(MainSymbols)) ||
               !BuildCode(distances_, all.subspan(MainSymbols, DistanceSymbols)) ||
               !BuildCode(repeats_, all.subspan(MainSymbols + DistanceSymbols, RepeatSymbols))) {
        return false;
    }
    // Kept only once the codes are built, as the next tables may be sent as changes to these.
    oldLengths_ = lengths;
    tablesRead_ = true;
    return true;
}

// Only the last window's worth of what came before can be reached.
void Decoder::Trim() {
    if (window_.size() > Window)
        window_.erase(window_.begin(), window_.end() - static_cast<std::ptrdiff_t>(Window));
}

// A match's bytes; one running past the member's end stops there, as RAR's own decoder stops.
void Decoder::Copy(std::size_t length, std::size_t distance, std::size_t end) {
    // Remembered before the check and the cut below, so a later repeat has the full length even if
    // this match is stopped at the member's end. A repeated match takes a slot among the last four
    // again.
    lastDistance_ = oldDistances_[oldAt_] = distance;
    oldAt_ = (oldAt_ + 1) & 3;
    lastLength_ = length;
    if (distance == 0 || distance > window_.size()) {
        badDistance_ = true;
        return;
    }
    // Cannot wrap: DecodeStretch gets here only with the window below stop, and stop is never
    // above end.
    length = std::min(length, end - window_.size());
    for (std::size_t i = 0; i < length; ++i) window_.push_back(window_[window_.size() - distance]);
}

// Decodes until the window holds stop bytes or more; end is the member's end, where a match stops.
DecodeError Decoder::DecodeStretch(MsbBitReader& bits, std::size_t stop, std::size_t end) {
    const auto extra = [&bits](unsigned n) -> std::size_t { return n == 0 ? 0 : bits.Read(n); };
    while (window_.size() < stop) {
        if (bits.Overrun()) return DecodeError::Truncated;
        if (badDistance_) return DecodeError::BadDistance;
        // Asked for each symbol, since new tables may switch between audio and LZ within a member.
        if (audio_) {
            const unsigned symbol = audioCodes_[channel_].Decode(bits);
            if (symbol == AudioNewTables) {
                if (!ReadTables(bits)) return DecodeError::BadTable;
                continue;
            }
            if (symbol > 0xFF) return DecodeError::BadTable;
            window_.push_back(DecodeAudioByte(audioState_[channel_], channelDelta_,
                                              static_cast<std::uint8_t>(symbol)));
            if (++channel_ == channels_) channel_ = 0;
            continue;
        }
        const unsigned symbol = main_.Decode(bits);
        if (symbol < RepeatLast) {
            window_.push_back(static_cast<std::uint8_t>(symbol));
        } else if (symbol >= FirstLong && symbol < MainSymbols) {
            const unsigned code = symbol - FirstLong;
            // The length's extra bits come before the distance's code in the stream, so these
            // reads must keep their order.
            std::size_t length = LengthBase[code] + 3 + extra(LengthBits[code]);
            const unsigned d = distances_.Decode(bits);
            if (d >= DistanceSymbols) return DecodeError::BadTable;
            const std::size_t distance = Distances.base[d] + 1 + extra(Distances.bits[d]);
            if (distance >= 0x2000) ++length;
            // Far matches gain length: one byte from 0x2000, two in all from 0x40000.
            if (distance >= 0x40000) ++length;
            Copy(length, distance, end);
        } else if (symbol == NewTables) {
            if (!ReadTables(bits)) return DecodeError::BadTable;
        } else if (symbol == RepeatLast) {
            Copy(lastLength_, lastDistance_, end);
        } else if (symbol < FirstShort) {
            // Symbol 257 is the newest distance, at oldAt_ - 1, and 260 the oldest.
            const std::size_t distance = oldDistances_[(oldAt_ - 1 - (symbol - FirstOld)) & 3];
            const unsigned code = repeats_.Decode(bits);
            if (code >= RepeatSymbols) return DecodeError::BadTable;
            std::size_t length = LengthBase[code] + 2 + extra(LengthBits[code]);
            if (distance >= 0x101) ++length;
            if (distance >= 0x2000) ++length;
            if (distance >= 0x40000) ++length;
            Copy(length, distance, end);
        } else if (symbol < NewTables) {
            const unsigned code = symbol - FirstShort;
            Copy(2, ShortBase[code] + 1 + extra(ShortBits[code]), end);
        } else {
            return DecodeError::BadTable;
        }
    }
    if (bits.Overrun()) return DecodeError::Truncated;
    if (badDistance_) return DecodeError::BadDistance;
    return DecodeError::None;
}

// Bytes not kept are dropped as the member goes on, but for the window later ones may reach.
DecodeError Decoder::DecodeLz(MsbBitReader& bits, std::uint64_t size, bool keep) {
    for (std::uint64_t left = size; left > 0;) {
        if (!keep && window_.size() > 3 * Window) Trim();
        const std::size_t before = window_.size();
        const auto stretch =
            static_cast<std::size_t>(std::min<std::uint64_t>(left, keep ? left : Window));
        // Leaves room past the stretch, so a match across its edge stays whole: with three windows
        // left, the stretch stops after one and end lies after two. Near the member's end, the
        // bytes left set the limit.
        const auto end = static_cast<std::size_t>(
            before + std::min<std::uint64_t>(left, std::uint64_t{keep ? left : 2 * Window}));
        const DecodeError error = DecodeStretch(bits, before + stretch, end);
        if (error != DecodeError::None) return error;
        if (budget_ != nullptr) budget_->Progress();
        left -= window_.size() - before;
    }
    return DecodeError::None;
}

DecodeError Decoder::Run(std::span<const std::uint8_t> packed, std::uint64_t size, bool solid,
                         bool keep) {
    if (!solid) Reset();
    Trim();
    badDistance_ = false;
    MsbBitReader bits(packed);
    // A solid member goes on with the tables in force, and an empty one reads none.
    if (size != 0 && (!solid || !tablesRead_) && !ReadTables(bits)) return DecodeError::BadTable;
    const DecodeError error = DecodeLz(bits, size, keep);
    if (error != DecodeError::None) {
        // A failed read may have replaced some codes and not others, so the next solid member must
        // read its own.
        tablesRead_ = false;
        return error;
    }
    // A member of a solid archive may end with the next one's tables.
    if (bits.BitsLeft() >= 40) {
        // Tables found here have to be read now: while tablesRead_ is set, the next solid member
        // reads none at its start.
        if (audio_ ? audioCodes_[channel_].Decode(bits) == AudioNewTables
                   : main_.Decode(bits) == NewTables)
            ReadTables(bits);
    }
    return DecodeError::None;
}

DecodeResult Decoder::Decode(std::span<const std::uint8_t> packed, std::size_t size, bool solid) {
    if (size > MaxMemberSize) return DecodeFailure(DecodeError::TooLarge);
    // Trimmed before start is taken, so that Run's own Trim finds nothing to drop and start stays
    // valid.
    if (solid) Trim();
    const std::size_t start = solid ? window_.size() : 0;
    const DecodeError error = Run(packed, size, solid, true);
    if (error != DecodeError::None) return DecodeFailure(error);
    DecodeResult result;
    // This is size bytes, as Copy stops matches at the member's end.
    result.bytes.assign(window_.begin() + static_cast<std::ptrdiff_t>(start), window_.end());
    return result;
}

DecodeError Decoder::Pass(std::span<const std::uint8_t> packed, std::uint64_t size, bool solid) {
    return Run(packed, size, solid, false);
}

}  // namespace rar20
