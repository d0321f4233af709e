// RAR 2.9's PPMd blocks for the tests' encoder (rar29_encoder.h), from the format's description:
// the block's header, the range encoder that mirrors the decoder's, and the escape byte's codes
// (a literal escape byte, a match, a run of the last byte, a filter's record, the way back to LZ,
// the end of a member), each byte through the PPMd model's own encoder.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

#include "platform/archive/ppmd/ppmd_model.h"

namespace rar29test {

using Bytes = std::vector<std::uint8_t>;

// The carry-less range encoder whose output the decoder's RangeDecoder reads.
class RangeEncoder {
public:
    void Put(std::uint32_t low, std::uint32_t size, std::uint32_t total) {
        range_ /= total;
        low_ += range_ * low;
        range_ *= size;
        Normalize();
    }
    void PutBit(std::uint32_t size0, unsigned bit) {
        range_ >>= 14;
        if (bit == 0) {
            range_ *= size0;
        } else {
            low_ += range_ * size0;
            range_ *= (1u << 14) - size0;
        }
        Normalize();
    }
    // The bytes so far and the four that settle the last symbol; the encoder starts afresh.
    Bytes Finish() {
        for (int i = 0; i < 4; ++i) {
            out_.push_back(static_cast<std::uint8_t>(low_ >> 24));
            low_ <<= 8;
        }
        Bytes out;
        out.swap(out_);
        low_ = 0;
        range_ = 0xFFFFFFFFu;
        return out;
    }

private:
    void Normalize() {
        for (;;) {
            if ((low_ ^ (low_ + range_)) >= (1u << 24)) {
                if (range_ >= (1u << 15)) return;
                range_ = (0u - low_) & ((1u << 15) - 1);
            }
            out_.push_back(static_cast<std::uint8_t>(low_ >> 24));
            range_ <<= 8;
            low_ <<= 8;
        }
    }
    Bytes out_;
    std::uint32_t low_ = 0, range_ = 0xFFFFFFFFu;
};

struct PpmdLiteral {
    std::uint8_t byte;
};
struct PpmdMatch {  // length 32 to 287, distance 2 to 2^24 + 1
    unsigned length, distance;
};
struct PpmdRun {  // the last byte again, 4 to 259 times
    unsigned length;
};
struct PpmdFilter {  // a filter's flags and record, as the LZ form sends them
    std::uint8_t flags;
    Bytes record;
};
struct PpmdRaw {  // a byte through the model as it is, the escape byte or not
    std::uint8_t byte;
};
using PpmdToken = std::variant<PpmdLiteral, PpmdMatch, PpmdRun, PpmdFilter, PpmdRaw>;

enum class PpmdEnd {
    None,    // the member ends at its size, with no code
    ToLz,    // the escape's code 0: LZ tables or another block's header follow
    Member,  // the escape's code 2: the member's data ends
};

struct PpmdBlock {
    std::vector<PpmdToken> tokens;
    PpmdEnd end = PpmdEnd::Member;
    bool newModel = true;
    unsigned order = 6;                  // 2 to 16, then 19, 22, ... 64
    unsigned memoryMb = 1;               // 1 to 256
    std::optional<std::uint8_t> escape;  // a new escape byte
};

// The PPMd side of the tests' encoder: the model and escape byte go on from block to block and
// from member to member, as the decoder's do.
class PpmdWriter {
public:
    // The block, header and coded bytes, to be put at a byte boundary.
    Bytes Block(const PpmdBlock& block) {
        Bytes out;
        unsigned orderBits = block.order - 1;
        if (block.order > 16) {
            if ((block.order - 16) % 3 != 0) throw std::logic_error("no such order");
            orderBits = 15 + (block.order - 16) / 3;
        }
        out.push_back(static_cast<std::uint8_t>(0x80 | (block.newModel ? 0x20 : 0) |
                                                (block.escape ? 0x40 : 0) | orderBits));
        if (block.newModel) out.push_back(static_cast<std::uint8_t>(block.memoryMb - 1));
        if (block.escape) {
            out.push_back(*block.escape);
            escape_ = *block.escape;
        }
        // An order the format refuses (1) is still sent, over a model that can start.
        if (block.newModel &&
            !model_.Start(std::max(block.order, 2u), std::size_t{block.memoryMb} << 20))
            throw std::logic_error("the model does not start");
        for (const PpmdToken& t : block.tokens) std::visit([&](const auto& x) { Put(x); }, t);
        if (block.end == PpmdEnd::ToLz) Escaped(0);
        if (block.end == PpmdEnd::Member) Escaped(2);
        const Bytes coded = coder_.Finish();
        out.insert(out.end(), coded.begin(), coded.end());
        return out;
    }

private:
    void Byte(unsigned byte) { model_.Encode(coder_, static_cast<int>(byte & 0xFF)); }
    void Escaped(unsigned code) {
        Byte(escape_);
        Byte(code);
    }
    void Put(const PpmdLiteral& t) {
        Byte(t.byte);
        if (t.byte == escape_) Byte(1);
    }
    void Put(const PpmdMatch& t) {
        const unsigned d = t.distance - 2;
        Escaped(4);
        for (unsigned shift : {16u, 8u, 0u}) Byte((d >> shift) & 0xFF);
        Byte(t.length - 32);
    }
    void Put(const PpmdRun& t) {
        Escaped(5);
        Byte(t.length - 4);
    }
    void Put(const PpmdRaw& t) { Byte(t.byte); }
    void Put(const PpmdFilter& t) {
        Escaped(3);
        Byte(t.flags);
        const unsigned sizeCode = (t.flags & 7) + 1;
        if (sizeCode == 7) Byte(static_cast<unsigned>(t.record.size() - 7));
        if (sizeCode == 8) {
            Byte(static_cast<unsigned>(t.record.size() >> 8));
            Byte(static_cast<unsigned>(t.record.size() & 0xFF));
        }
        for (std::uint8_t b : t.record) Byte(b);
    }

    ppmd::Model model_;
    RangeEncoder coder_;
    std::uint8_t escape_ = 2;
};

}  // namespace rar29test
