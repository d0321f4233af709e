// Reduce (methods 2 to 5): a follower-set byte coder feeding a run-length/LZ77 stage.
//
// Format notes:
// - The member opens with 256 follower sets, for byte 255 down to 0: a 6-bit count (at most
//   32), then that many 8-bit followers.
// - Each byte of the intermediate stream depends on the previous one, L. If L has no followers,
//   8 raw bits; else a 1 bit announces 8 raw bits and a 0 bit an index of B(n) bits into L's set,
//   where B(n) is the width of n - 1 (B(1) = 1).
// - The intermediate stream escapes with 0x90: 90 00 is a literal 0x90; 90 V [E] D copies
//   (V & mask) + 3 bytes (mask = 0xFF >> factor; a length of mask adds byte E) from
//   ((V >> (8 - factor)) << 8) + D + 1 back. Bytes before the member's start read as zero.
#include <algorithm>
#include <array>

#include "platform/archive/archive_engine.h"
#include "platform/archive/bit_reader.h"
#include "platform/archive/zip/zip_decoders.h"

namespace zipfmt {
namespace {

constexpr std::uint8_t Escape = 0x90;

struct FollowerSet {
    std::uint8_t count = 0;
    unsigned indexBits = 0;
    std::array<std::uint8_t, 32> bytes{};
};

unsigned IndexBits(unsigned count) {
    unsigned bits = 1;
    while ((1u << bits) < count) ++bits;
    return bits;
}

class Unreducer {
public:
    Unreducer(std::span<const std::uint8_t> input, std::size_t expectedSize, int factor)
        : reader_(input), expected_(expectedSize), factor_(static_cast<unsigned>(factor)) {
        out_.reserve(expectedSize);
    }

    DecodeResult Run() {
        for (int set = 255; set >= 0; --set) {
            FollowerSet& followers = sets_[static_cast<std::size_t>(set)];
            followers.count = static_cast<std::uint8_t>(reader_.Read(6));
            if (followers.count > 32) return DecodeFailure(DecodeError::BadData);
            followers.indexBits = IndexBits(followers.count);
            for (unsigned k = 0; k < followers.count; ++k) {
                followers.bytes[k] = static_cast<std::uint8_t>(reader_.Read(8));
            }
        }
        std::uint8_t last = 0;
        while (out_.size() < expected_) {
            const FollowerSet& followers = sets_[last];
            std::uint32_t byte = 0;
            if (followers.count == 0 || reader_.Read(1) != 0) {
                byte = reader_.Read(8);
            } else {
                const std::uint32_t index = reader_.Read(followers.indexBits);
                if (index >= followers.count) return DecodeFailure(DecodeError::BadData);
                byte = followers.bytes[index];
            }
            if (reader_.Overrun()) return DecodeFailure(DecodeError::Truncated);
            last = static_cast<std::uint8_t>(byte);
            Expand(last);
        }
        return DecodeResult{DecodeError::None, std::move(out_)};
    }

private:
    // The escape stage, one intermediate byte at a time.
    void Expand(std::uint8_t byte) {
        const unsigned mask = 0xFFu >> factor_;
        switch (state_) {
            case 0:
                if (byte == Escape) {
                    state_ = 1;
                } else {
                    out_.push_back(byte);
                }
                return;
            case 1:
                if (byte == 0) {
                    out_.push_back(Escape);
                    state_ = 0;
                    return;
                }
                value_ = byte;
                length_ = byte & mask;
                state_ = length_ == mask ? 2 : 3;
                return;
            case 2:
                length_ += byte;
                state_ = 3;
                return;
            default:
                Copy(((std::size_t{value_} >> (8 - factor_)) << 8) + byte + 1, length_ + 3);
                state_ = 0;
                return;
        }
    }

    void Copy(std::size_t distance, std::size_t count) {
        count = std::min(count, expected_ - out_.size());
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t at = out_.size();
            out_.push_back(at >= distance ? out_[at - distance] : 0);
        }
    }

    LsbBitReader reader_;
    std::size_t expected_;
    unsigned factor_;
    std::vector<std::uint8_t> out_;
    std::array<FollowerSet, 256> sets_{};
    int state_ = 0;
    std::uint8_t value_ = 0;
    std::size_t length_ = 0;
};

}  // namespace

DecodeResult Unreduce(std::span<const std::uint8_t> input, std::size_t expectedSize, int factor) {
    if (factor < 1 || factor > 4) return DecodeFailure(DecodeError::BadData);
    if (expectedSize > MaxMemberSize) return DecodeFailure(DecodeError::TooLarge);
    return Unreducer(input, expectedSize, factor).Run();
}

}  // namespace zipfmt
