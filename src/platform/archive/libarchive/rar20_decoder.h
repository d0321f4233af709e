// RAR 2.0's compression (the method of unpack versions 20 and 26): LZ77 over a 1 MiB window with
// prefix codes whose lengths come through a 19-symbol pre-code, and a "multimedia" mode that codes
// each byte as the error of an adaptive per-channel predictor. The library the program reads RAR
// through has only the later methods.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/archive/bit_reader.h"
#include "platform/archive/decode_result.h"
#include "platform/archive/prefix_code.h"
#include "platform/archive/work_budget.h"

namespace rar20 {

// The state of one channel of the multimedia predictor.
struct AudioChannel {
    int k[5] = {};  // the weights of the last deltas and of the other channel's
    int d[4] = {};  // the last deltas
    int lastDelta = 0;
    int lastByte = 0;
    std::uint32_t error[11] = {};  // what each weight change would have saved, this round
    std::uint32_t count = 0;
};

// The predictor of the multimedia mode: the byte a delta decodes to, given the channel's state
// and the delta of the channel before it (shared by all channels).
std::uint8_t DecodeAudioByte(AudioChannel& channel, int& channelDelta, std::uint8_t delta);

// One decoder per archive: in a solid archive each member goes on from the state (window, tables,
// the distances last used) the one before it left.
class Decoder {
public:
    static constexpr std::size_t Window = 1 << 20;

    // Looked at before each set of tables is read: a stream of nothing but new tables costs far
    // more per bit than any sound one and writes nothing, and a member passed on the way may be
    // of any size. Each stretch of output is progress; once the budget is spent the tables are
    // refused.
    void SetBudget(WorkBudget* budget) { budget_ = budget; }

    // The member of size bytes packed in packed. solid: it continues the previous member's
    // state; otherwise the state starts afresh.
    DecodeResult Decode(std::span<const std::uint8_t> packed, std::size_t size, bool solid);
    // A member of a solid archive passed on the way to a later one: decoded for the state it
    // leaves, its bytes not kept, so that it may be of any size.
    DecodeError Pass(std::span<const std::uint8_t> packed, std::uint64_t size, bool solid);

private:
    static constexpr std::size_t MainSymbols = 298;
    static constexpr std::size_t DistanceSymbols = 48;
    static constexpr std::size_t RepeatSymbols = 28;
    static constexpr std::size_t AudioSymbols = 257;

    void Reset();
    void Trim();
    bool ReadTables(MsbBitReader& bits);
    DecodeError Run(std::span<const std::uint8_t> packed, std::uint64_t size, bool solid,
                    bool keep);
    DecodeError DecodeLz(MsbBitReader& bits, std::uint64_t size, bool keep);
    DecodeError DecodeStretch(MsbBitReader& bits, std::size_t stop, std::size_t end);
    void Copy(std::size_t length, std::size_t distance, std::size_t end);

    std::vector<std::uint8_t> window_;  // the last Window bytes of earlier members, then this one's
    std::array<std::uint8_t, AudioSymbols * 4> oldLengths_{};
    bool tablesRead_ = false;
    bool audio_ = false;
    unsigned channels_ = 1;
    unsigned channel_ = 0;
    int channelDelta_ = 0;
    std::array<AudioChannel, 4> audioState_{};
    std::array<PrefixCode, 4> audioCodes_;
    PrefixCode main_, distances_, repeats_;
    std::array<std::size_t, 4> oldDistances_{};
    unsigned oldAt_ = 0;
    std::size_t lastDistance_ = 0;
    std::size_t lastLength_ = 0;
    bool badDistance_ = false;
    WorkBudget* budget_ = nullptr;
};

}  // namespace rar20
