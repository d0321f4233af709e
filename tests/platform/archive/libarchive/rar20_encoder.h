// A small RAR 2.0 encoder for the tests, from the format's description: static prefix codes sent
// through the pre-code, greedy matches in each of the method's forms (the last match again, one of
// the last four distances, a short two-byte match, a long one), a second set of tables sent as
// changes halfway, and a multimedia mode whose deltas come from the predictor. What it makes is
// checked against unar, so the decoder is not measured against itself.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/archive/libarchive/rar20_decoder.h"
#include "rar_bit_writer.h"

namespace rar20test {

using Bytes = std::vector<std::uint8_t>;

using rartest::BitWriter;

// Canonical codes for the lengths: by length, then by symbol.
struct Code {
    std::vector<std::uint32_t> codes;
    std::vector<std::uint8_t> lengths;
    explicit Code(std::vector<std::uint8_t> l) : codes(l.size()), lengths(std::move(l)) {
        std::uint32_t code = 0;
        for (unsigned length = 1; length <= 15; ++length) {
            for (std::size_t s = 0; s < lengths.size(); ++s)
                if (lengths[s] == length) codes[s] = code++;
            code <<= 1;
        }
    }
    void Put(BitWriter& w, unsigned symbol) const { w.Put(codes[symbol], lengths[symbol]); }
};

inline std::vector<std::uint8_t> Lengths(std::size_t size,
                                         std::initializer_list<std::array<unsigned, 3>> runs) {
    std::vector<std::uint8_t> lengths(size, 0);
    for (const auto& [from, to, length] : runs)
        for (unsigned s = from; s < to; ++s) lengths[s] = static_cast<std::uint8_t>(length);
    return lengths;
}

constexpr unsigned LengthBase[28] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10,  12,  14,  16,  20,
                                     24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224};
constexpr unsigned LengthBits[28] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                     2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
constexpr unsigned DistanceBase[32] = {0,    1,    2,    3,     4,     6,     8,     12,
                                       16,   24,   32,   48,    64,    96,    128,   192,
                                       256,  384,  512,  768,   1024,  1536,  2048,  3072,
                                       4096, 6144, 8192, 12288, 16384, 24576, 32768, 49152};
constexpr unsigned DistanceBits[32] = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                       7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
constexpr unsigned ShortBase[8] = {0, 4, 8, 16, 32, 64, 128, 192};
constexpr unsigned ShortBits[8] = {2, 2, 3, 4, 5, 6, 6, 6};

// The code whose range [base, base + 2^bits) holds value, among the first count.
template <std::size_t N>
inline unsigned CodeFor(const unsigned (&base)[N], const unsigned (&bits)[N], unsigned value,
                        unsigned count = N) {
    for (unsigned c = 0; c < count; ++c)
        if (value >= base[c] && value < base[c] + (1u << bits[c])) return c;
    return count;
}

struct Used {
    int literals = 0, repeats = 0, old = 0, shorts = 0, longs = 0;
};

class Encoder {
public:
    // LZ: literals, every match form, and new tables (as changes) halfway. A member of a solid
    // archive, from on, goes on from in's bytes before it and from the encoder's state.
    Bytes Lz(const Bytes& in, Used& used, std::size_t from = 0) {
        BitWriter w;
        if (from == 0) SendLzTables(w, false);
        const std::size_t retable = from + (in.size() - from) / 2;
        bool retabled = from != 0;
        for (std::size_t p = from; p < in.size();) {
            if (!retabled && p >= retable) {
                main_.Put(w, 269);
                SendLzTables(w, true);
                retabled = true;
            }
            p += Step(w, in, p, used);
        }
        return w.Finish();
    }

    // The multimedia mode over channels interleaved channels.
    Bytes Audio(const Bytes& in, unsigned channels) {
        BitWriter w;
        w.Put(1, 1);  // multimedia
        w.Put(0, 1);  // new lengths
        w.Put(channels - 1, 2);
        PutPreCode(w);
        // Per channel: each byte 9 bits, the table change 1.
        const auto lengths = Lengths(257, {{0, 256, 9}, {256, 257, 1}});
        for (unsigned c = 0; c < channels; ++c)
            for (std::uint8_t l : lengths) pre_.Put(w, l);
        const Code code(lengths);
        std::array<rar20::AudioChannel, 4> state{};
        int channelDelta = 0;
        for (std::size_t i = 0; i < in.size(); ++i) {
            rar20::AudioChannel& channel = state[i % channels];
            rar20::AudioChannel trial = channel;
            int trialDelta = channelDelta;
            const std::uint8_t predicted = rar20::DecodeAudioByte(trial, trialDelta, 0);
            const auto delta = static_cast<std::uint8_t>(predicted - in[i]);
            rar20::DecodeAudioByte(channel, channelDelta, delta);
            code.Put(w, delta);
        }
        return w.Finish();
    }

private:
    const Code pre_{Lengths(19, {{0, 16, 4}})};
    const std::vector<std::uint8_t> mainLengths_ = Lengths(298, {{0, 256, 9}, {256, 288, 6}});
    const Code main_{mainLengths_};
    const Code distances_{Lengths(48, {{0, 32, 5}})};
    const Code repeats_{Lengths(28, {{0, 16, 4}})};
    std::array<unsigned, 4> old_{};
    unsigned oldAt_ = 0;
    unsigned lastDistance_ = 0, lastLength_ = 0;

    void PutPreCode(BitWriter& w) {
        for (std::uint8_t l : pre_.lengths) w.Put(l, 4);
    }

    // The same lengths: the first time as values, then as changes of 0.
    void SendLzTables(BitWriter& w, bool asChanges) {
        w.Put(0, 1);
        w.Put(asChanges ? 1 : 0, 1);
        PutPreCode(w);
        std::vector<std::uint8_t> all = main_.lengths;
        for (const Code* c : {&distances_, &repeats_})
            all.insert(all.end(), c->lengths.begin(), c->lengths.end());
        for (std::uint8_t l : all) pre_.Put(w, asChanges ? 0 : l);
    }

    static unsigned MatchAt(const Bytes& in, std::size_t p, unsigned distance, unsigned cap) {
        if (distance == 0 || distance > p) return 0;
        unsigned n = 0;
        while (n < cap && p + n < in.size() && in[p + n] == in[p + n - distance]) ++n;
        return n;
    }

    void Remember(unsigned distance, unsigned length) {
        lastDistance_ = old_[oldAt_] = distance;
        oldAt_ = (oldAt_ + 1) & 3;
        lastLength_ = length;
    }

    // Encodes what starts at p; returns how many bytes that covers.
    std::size_t Step(BitWriter& w, const Bytes& in, std::size_t p, Used& used) {
        if (lastLength_ != 0 && MatchAt(in, p, lastDistance_, lastLength_) == lastLength_) {
            main_.Put(w, 256);
            ++used.repeats;
            const unsigned length = lastLength_;
            Remember(lastDistance_, lastLength_);
            return length;
        }
        for (unsigned k = 0; k < 4; ++k) {
            const unsigned distance = old_[(oldAt_ - 1 - k) & 3];
            const unsigned extra = (distance >= 0x101) + (distance >= 0x2000);
            const unsigned n = MatchAt(in, p, distance, 31 + 2 + extra);
            if (n < 2 + extra + 2) continue;
            const unsigned code = CodeFor(LengthBase, LengthBits, n - 2 - extra, 16);
            main_.Put(w, 257 + k);
            repeats_.Put(w, code);
            w.Put(n - 2 - extra - LengthBase[code], LengthBits[code]);
            ++used.old;
            Remember(distance, n);
            return n;
        }
        unsigned best = 0, bestDistance = 0;
        const auto reach = static_cast<unsigned>(std::min<std::size_t>(p, 65536));
        for (unsigned d = 1; d <= reach; ++d) {
            const unsigned n = MatchAt(in, p, d, 47 + 3 + (d >= 0x2000));
            if (n > best) {
                best = n;
                bestDistance = d;
            }
        }
        if (best == 2 && bestDistance <= 256) {
            const unsigned code = CodeFor(ShortBase, ShortBits, bestDistance - 1);
            main_.Put(w, 261 + code);
            w.Put(bestDistance - 1 - ShortBase[code], ShortBits[code]);
            ++used.shorts;
            Remember(bestDistance, 2);
            return 2;
        }
        const unsigned extra = bestDistance >= 0x2000;
        if (best >= 3 + extra && best >= 3) {
            const unsigned code = CodeFor(LengthBase, LengthBits, best - 3 - extra, 18);
            main_.Put(w, 270 + code);
            w.Put(best - 3 - extra - LengthBase[code], LengthBits[code]);
            const unsigned dcode = CodeFor(DistanceBase, DistanceBits, bestDistance - 1);
            distances_.Put(w, dcode);
            w.Put(bestDistance - 1 - DistanceBase[dcode], DistanceBits[dcode]);
            ++used.longs;
            Remember(bestDistance, best);
            return best;
        }
        main_.Put(w, in[p]);
        ++used.literals;
        return 1;
    }
};

}  // namespace rar20test
