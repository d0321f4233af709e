// RAR 2.9's compression (unpack version 29, the method of RAR 3.x): LZ77 over a 4 MiB window
// with four prefix codes per block (their lengths sent through a 20-symbol pre-code, whole or as
// changes), distances whose low 4 bits have a code of their own, and filters (rar29_filters.h)
// over stretches of the output. A block may instead be PPMd (variant H, order up to 64, a model
// of up to 256 MiB, through rar29_range_decoder.h), whose escape byte brings matches, filters, the
// end of a member and the way back to LZ: both kinds of block write into the one window, so they
// interleave within a member and across the members of a solid archive.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/archive/bit_reader.h"
#include "platform/archive/decode_result.h"
#include "platform/archive/libarchive/rar29_filters.h"
#include "platform/archive/libarchive/rar29_range_decoder.h"
#include "platform/archive/ppmd/ppmd_model.h"
#include "platform/archive/prefix_code.h"
#include "platform/archive/work_budget.h"

namespace rar29 {

// One decoder per archive: in a solid archive each member goes on from the state (window,
// tables, distances, filters, the PPMd model and escape byte) the one before it left. A member
// that ends in a PPMd block starts with a block's header again (the range decoder restarts
// there, the model goes on unless the header asks for a new one).
class Decoder {
public:
    static constexpr std::size_t Window = 4 << 20;
    // The most a PPMd block may ask its model to take: the format's own bound (a size byte of
    // MiB less one). The model is made once per decoder and touches its memory as it grows.
    static constexpr std::size_t MaxModelMemory = std::size_t{256} << 20;

    // The member of size bytes packed in packed (the caller bounds size: the whole member is
    // held). solid: it continues the previous member's state; otherwise the state starts afresh.
    DecodeResult Decode(std::span<const std::uint8_t> packed, std::size_t size, bool solid);
    // A member of a solid archive passed on the way to a later one: decoded for the state it
    // leaves, its bytes (and so its filters' output) not kept, so that it may be of any size.
    DecodeError Pass(std::span<const std::uint8_t> packed, std::uint64_t size, bool solid);
    // Looked at before each block's header (LZ tables or PPMd) and each stretch of a passed
    // member: once spent, the member is taken for damaged.
    void SetBudget(WorkBudget* budget) { budget_ = budget; }

private:
    static constexpr std::size_t MainSymbols = 299;
    static constexpr std::size_t DistanceSymbols = 60;
    static constexpr std::size_t LowDistanceSymbols = 17;
    static constexpr std::size_t LengthSymbols = 28;
    static constexpr std::size_t TableSymbols =
        MainSymbols + DistanceSymbols + LowDistanceSymbols + LengthSymbols;

    // A filter program the stream defined, by its number.
    struct Program {
        FilterKind kind;
        std::uint32_t lastLength = 0;  // the block length its last use gave
    };
    // A filter waiting for its block: absolute places in the stream.
    struct Pending {
        std::uint64_t start = 0;
        std::uint32_t length = 0;
        FilterKind kind{};
        FilterRegisters registers{};
    };
    enum class End { Size, NewFile };

    void Reset();
    void Trim();
    DecodeError ReadTables(MsbBitReader& bits);
    DecodeError StartPpmd(MsbBitReader& bits);
    DecodeError LzStretch(MsbBitReader& bits, std::uint64_t stop, End& end);
    DecodeError PpmdStretch(MsbBitReader& bits, std::uint64_t stop, End& end);
    void EndPpmdMember(MsbBitReader& bits);
    int PpmdByte();
    DecodeError Run(std::span<const std::uint8_t> packed, std::uint64_t size, bool solid,
                    bool keep);
    DecodeError DecodeStretch(MsbBitReader& bits, std::uint64_t stop, End& end);
    // nextByte gives the record's bytes, -1 once there are none.
    DecodeError ReadFilter(const std::function<int()>& nextByte);
    DecodeError DefineFilter(unsigned flags, std::span<const std::uint8_t> code);
    void Copy(std::size_t length, std::size_t distance);
    void CopyBytes(std::size_t length, std::size_t distance);
    void InsertDistance(std::size_t distance);
    std::uint64_t Position() const { return base_ + window_.size(); }
    DecodeError Filtered(std::uint64_t start, std::size_t size, std::vector<std::uint8_t>& out);

    std::vector<std::uint8_t> window_;  // the stream from base_ on
    std::uint64_t base_ = 0;
    std::array<std::uint8_t, TableSymbols> oldLengths_{};
    bool tablesRead_ = false;
    PrefixCode main_, distances_, lowDistances_, lengths_;
    std::array<std::size_t, 4> oldDistances_{};
    std::size_t lastLength_ = 0;
    unsigned lowDistance_ = 0;
    unsigned lowRepeats_ = 0;
    bool badDistance_ = false;
    std::vector<Program> programs_;
    std::size_t lastProgram_ = 0;
    std::deque<Pending> pending_;
    // PPMd: the block in force is PPMd; its model was started by a block of this stream; the
    // byte that escapes to the other codes.
    bool ppmd_ = false;
    bool modelReady_ = false;
    std::uint8_t escape_ = 2;
    std::unique_ptr<ppmd::Model> model_;
    RangeDecoder coder_;
    WorkBudget* budget_ = nullptr;
};

}  // namespace rar29
