#include "platform/archive/libarchive/rar29_decoder.h"

#include <algorithm>

#include "platform/archive/libarchive/rar_lz_tables.h"

namespace rar29 {
namespace {

using rarlz::Distances;
using rarlz::LengthBase;
using rarlz::LengthBits;
using rarlz::ShortBase;
using rarlz::ShortBits;

// The main code's symbols past the literals.
constexpr unsigned EndOfBlock = 256;
constexpr unsigned FilterCode = 257;
constexpr unsigned RepeatLast = 258;  // the last match again
constexpr unsigned FirstOld = 259;    // 259 to 262: one of the last four distances
constexpr unsigned FirstShort = 263;  // 263 to 270: two bytes from close by
constexpr unsigned FirstLong = 271;

constexpr std::size_t PreSymbols = 20;
constexpr unsigned LowRepeat = 16;  // the low-distance code that repeats the last low bits
constexpr std::size_t MaxPrograms = 8192;
constexpr std::size_t MaxPending = 65536;
constexpr std::uint32_t MaxGlobalData = 0x2000 - 0x40;

bool BuildCode(PrefixCode& code, std::span<const std::uint8_t> lengths) {
    return code.Build(lengths, PrefixCode::Fill::UnderFull);
}

// A number of the filter records: 4, 8, 16 or 32 bits after a 2-bit selector; an 8-bit one
// whose top nibble is 0 is sent as a negative number's low byte.
std::uint32_t ReadNumber(MsbBitReader& in) {
    const std::uint32_t field = in.Peek(16);
    switch (field & 0xC000) {
        case 0: in.Skip(6); return (field >> 10) & 0xF;
        case 0x4000:
            if ((field & 0x3C00) == 0) {
                in.Skip(14);
                return 0xFFFFFF00 | ((field >> 2) & 0xFF);
            }
            in.Skip(10);
            return (field >> 6) & 0xFF;
        case 0x8000: in.Skip(2); return in.Read(16);
        default: {
            in.Skip(2);
            const std::uint32_t high = in.Read(16);
            return high << 16 | in.Read(16);
        }
    }
}

}  // namespace

void Decoder::Reset() {
    window_.clear();
    base_ = 0;
    oldLengths_.fill(0);
    tablesRead_ = false;
    oldDistances_.fill(0);
    lastLength_ = 0;
    lowDistance_ = 0;
    lowRepeats_ = 0;
    programs_.clear();
    lastProgram_ = 0;
    pending_.clear();
    ppmd_ = false;
    modelReady_ = false;
    escape_ = 2;
}

// Only the last window's worth of what came before can be reached.
void Decoder::Trim() {
    if (window_.size() <= Window) return;
    const std::size_t drop = window_.size() - Window;
    window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(drop));
    base_ += drop;
}

DecodeError Decoder::ReadTables(MsbBitReader& bits) {
    if (budget_ != nullptr && budget_->Spent()) return DecodeError::BadTable;
    bits.AlignToByte();
    if (bits.Peek(1) != 0) return StartPpmd(bits);
    bits.Skip(1);
    ppmd_ = false;
    lowDistance_ = 0;
    lowRepeats_ = 0;
    if (bits.Read(1) == 0) oldLengths_.fill(0);  // else the lengths are sent as changes
    std::array<std::uint8_t, PreSymbols> preLengths{};
    for (std::size_t i = 0; i < PreSymbols;) {
        const auto length = static_cast<std::uint8_t>(bits.Read(4));
        if (length != 15) {
            preLengths[i++] = length;
            continue;
        }
        const unsigned zeros = bits.Read(4);
        if (zeros == 0) {
            preLengths[i++] = 15;
            continue;
        }
        for (unsigned n = zeros + 2; n > 0 && i < PreSymbols; --n) preLengths[i++] = 0;
    }
    PrefixCode pre;
    if (!BuildCode(pre, preLengths)) return DecodeError::BadTable;
    std::array<std::uint8_t, TableSymbols> lengths{};
    for (std::size_t i = 0; i < TableSymbols;) {
        if (bits.Overrun()) return DecodeError::Truncated;
        const unsigned symbol = pre.Decode(bits);
        if (symbol < 16) {
            lengths[i] = static_cast<std::uint8_t>((symbol + oldLengths_[i]) & 0xF);
            ++i;
        } else if (symbol < 20) {
            const unsigned n = symbol % 2 == 0 ? bits.Read(3) + 3 : bits.Read(7) + 11;
            if (symbol < 18 && i == 0) return DecodeError::BadTable;  // nothing to repeat
            const std::uint8_t length = symbol < 18 ? lengths[i - 1] : 0;
            for (unsigned k = 0; k < n && i < TableSymbols; ++k) lengths[i++] = length;
        } else {
            return DecodeError::BadTable;
        }
    }
    if (bits.Overrun()) return DecodeError::Truncated;
    const auto all = std::span<const std::uint8_t>(lengths);
    if (!BuildCode(main_, all.first(MainSymbols)) ||
        !BuildCode(distances_, all.subspan(MainSymbols, DistanceSymbols)) ||
        !BuildCode(lowDistances_, all.subspan(MainSymbols + DistanceSymbols, LowDistanceSymbols)) ||
        !BuildCode(lengths_, all.last(LengthSymbols)))
        return DecodeError::BadTable;
    oldLengths_ = lengths;
    tablesRead_ = true;
    return DecodeError::None;
}

void Decoder::InsertDistance(std::size_t distance) {
    oldDistances_[3] = oldDistances_[2];
    oldDistances_[2] = oldDistances_[1];
    oldDistances_[1] = oldDistances_[0];
    oldDistances_[0] = distance;
}

void Decoder::Copy(std::size_t length, std::size_t distance) {
    lastLength_ = length;
    CopyBytes(length, distance);
}

// A match of the window's, without the state LZ keeps of its matches (PPMd's matches have none).
void Decoder::CopyBytes(std::size_t length, std::size_t distance) {
    if (distance == 0 || distance > window_.size() || distance > Window) {
        badDistance_ = true;
        return;
    }
    const std::size_t to = window_.size();
    window_.resize(to + length);
    std::uint8_t* const w = window_.data();
    for (std::size_t i = 0; i < length; ++i) w[to + i] = w[to + i - distance];
}

// A filter record: its flags, its size, then the record itself.
DecodeError Decoder::ReadFilter(const std::function<int()>& nextByte) {
    const int flags = nextByte();
    if (flags < 0) return DecodeError::Truncated;
    int size = (flags & 7) + 1;
    if (size == 7) {
        const int more = nextByte();
        size = more < 0 ? -1 : more + 7;
    } else if (size == 8) {
        const int high = nextByte();
        const int low = high < 0 ? -1 : nextByte();
        size = low < 0 ? -1 : high << 8 | low;
    }
    if (size < 0) return DecodeError::Truncated;
    if (size == 0) return DecodeError::BadData;
    std::vector<std::uint8_t> record(static_cast<std::size_t>(size));
    for (std::uint8_t& byte : record) {
        const int next = nextByte();
        if (next < 0) return DecodeError::Truncated;
        byte = static_cast<std::uint8_t>(next);
    }
    return DefineFilter(static_cast<unsigned>(flags), record);
}

// flags: 0x80 the program's number follows (0: forget every program), else the last one again;
// 0x40 the block starts 258 bytes further; 0x20 its length follows, else the program's last;
// 0x10 registers follow; 0x08 data for the program follows. A program new to the stream brings
// its code.
DecodeError Decoder::DefineFilter(unsigned flags, std::span<const std::uint8_t> record) {
    MsbBitReader in(record);
    std::size_t number = lastProgram_;
    if ((flags & 0x80) != 0) {
        number = ReadNumber(in);
        if (number == 0) {
            programs_.clear();
            pending_.clear();
        } else {
            --number;
        }
    }
    if (number > programs_.size() || number >= MaxPrograms) return DecodeError::BadData;
    lastProgram_ = number;
    const bool isNew = number == programs_.size();
    Pending filter;
    std::uint32_t start = ReadNumber(in);
    if ((flags & 0x40) != 0) start += 258;
    filter.start = Position() + start;
    if ((flags & 0x20) != 0) {
        filter.length = ReadNumber(in);
    } else {
        filter.length = isNew ? 0 : programs_[number].lastLength;
    }
    filter.registers[4] = filter.length;
    if ((flags & 0x10) != 0) {
        const std::uint32_t mask = in.Read(7);
        for (unsigned i = 0; i < 7; ++i)
            if ((mask & (1u << i)) != 0) filter.registers[i] = ReadNumber(in);
    }
    if (isNew) {
        const std::uint32_t codeSize = ReadNumber(in);
        if (codeSize == 0 || codeSize >= 0x10000 || codeSize > (in.BitsLeft() + 7) / 8)
            return DecodeError::BadData;
        std::vector<std::uint8_t> code(codeSize);
        for (std::uint8_t& byte : code) byte = static_cast<std::uint8_t>(in.Read(8));
        const std::optional<FilterKind> kind = RecogniseFilter(code);
        if (!kind) return DecodeError::BadData;  // a program of the machine's own: not run here
        programs_.push_back(Program{*kind});
    }
    if ((flags & 0x20) != 0) programs_[number].lastLength = filter.length;
    filter.kind = programs_[number].kind;
    if ((flags & 0x08) != 0) {
        const std::uint32_t dataSize = ReadNumber(in);
        if (dataSize > MaxGlobalData) return DecodeError::BadData;
        for (std::uint32_t i = 0; i < dataSize; ++i) in.Skip(8);
    }
    if (in.Overrun()) return DecodeError::BadData;
    if (pending_.size() >= MaxPending) return DecodeError::BadData;
    pending_.push_back(filter);
    return DecodeError::None;
}

// Decodes until the stream reaches stop, or the block that ends the member, through LZ and PPMd
// blocks as they come.
DecodeError Decoder::DecodeStretch(MsbBitReader& bits, std::uint64_t stop, End& end) {
    while (Position() < stop && end == End::Size) {
        const DecodeError error = ppmd_ ? PpmdStretch(bits, stop, end) : LzStretch(bits, stop, end);
        if (error != DecodeError::None) return error;
    }
    return DecodeError::None;
}

// Decodes LZ until the stream reaches stop, the member ends or a PPMd block starts.
DecodeError Decoder::LzStretch(MsbBitReader& bits, std::uint64_t stop, End& end) {
    const auto extra = [&bits](unsigned n) -> std::size_t { return n == 0 ? 0 : bits.Read(n); };
    while (Position() < stop) {
        if (bits.Overrun()) return DecodeError::Truncated;
        if (badDistance_) return DecodeError::BadDistance;
        const unsigned symbol = main_.Decode(bits);
        if (symbol < EndOfBlock) {
            window_.push_back(static_cast<std::uint8_t>(symbol));
        } else if (symbol >= FirstLong && symbol < MainSymbols) {
            const unsigned code = symbol - FirstLong;
            std::size_t length = LengthBase[code] + 3 + extra(LengthBits[code]);
            const unsigned d = distances_.Decode(bits);
            if (d >= DistanceSymbols) return DecodeError::BadTable;
            std::size_t distance = Distances.base[d] + 1;
            const unsigned n = Distances.bits[d];
            if (d > 9) {
                // The low 4 bits have a code of their own, which may repeat the last ones.
                if (n > 4) distance += extra(n - 4) << 4;
                if (lowRepeats_ > 0) {
                    --lowRepeats_;
                    distance += lowDistance_;
                } else {
                    const unsigned low = lowDistances_.Decode(bits);
                    if (low == LowRepeat) {
                        lowRepeats_ = LowRepeat - 1;
                        distance += lowDistance_;
                    } else if (low < LowRepeat) {
                        distance += low;
                        lowDistance_ = low;
                    } else {
                        return DecodeError::BadTable;
                    }
                }
            } else {
                distance += extra(n);
            }
            if (distance >= 0x2000) ++length;
            if (distance >= 0x40000) ++length;
            InsertDistance(distance);
            Copy(length, distance);
        } else if (symbol == EndOfBlock) {
            if (bits.Read(1) != 0) {  // new tables, the member goes on
                const DecodeError error = ReadTables(bits);
                if (error != DecodeError::None) return error;
                if (ppmd_) return DecodeError::None;
            } else {  // the member ends; the next one starts with new tables or not
                tablesRead_ = bits.Read(1) == 0;
                end = End::NewFile;
                return bits.Overrun() ? DecodeError::Truncated : DecodeError::None;
            }
        } else if (symbol == FilterCode) {
            const DecodeError error = ReadFilter([&bits]() -> int {
                const auto byte = static_cast<int>(bits.Read(8));
                return bits.Overrun() ? -1 : byte;
            });
            if (error != DecodeError::None) return error;
        } else if (symbol == RepeatLast) {
            if (lastLength_ != 0) Copy(lastLength_, oldDistances_[0]);
        } else if (symbol < FirstShort) {
            const unsigned which = symbol - FirstOld;
            const std::size_t distance = oldDistances_[which];
            for (unsigned i = which; i > 0; --i) oldDistances_[i] = oldDistances_[i - 1];
            oldDistances_[0] = distance;
            const unsigned code = lengths_.Decode(bits);
            if (code >= LengthSymbols) return DecodeError::BadTable;
            Copy(LengthBase[code] + 2 + extra(LengthBits[code]), distance);
        } else if (symbol < FirstLong) {
            const unsigned code = symbol - FirstShort;
            const std::size_t distance = ShortBase[code] + 1 + extra(ShortBits[code]);
            InsertDistance(distance);
            Copy(2, distance);
        } else {
            return DecodeError::BadTable;
        }
    }
    if (bits.Overrun()) return DecodeError::Truncated;
    if (badDistance_) return DecodeError::BadDistance;
    return DecodeError::None;
}

DecodeError Decoder::Run(std::span<const std::uint8_t> packed, std::uint64_t size, bool solid,
                         bool keep) {
    if (!solid) Reset();
    Trim();
    pending_.clear();  // filters wait for their blocks within one member only
    badDistance_ = false;
    // An empty member of a solid archive may still hold a block's header and the mark that ends
    // it, which move the state on (a PPMd model above all).
    if (size == 0 && packed.empty()) return DecodeError::None;
    MsbBitReader bits(packed);
    DecodeError error = DecodeError::None;
    if (!solid || !tablesRead_) error = ReadTables(bits);
    const std::uint64_t end = Position() + size;
    // Room for the member, or for the stretches a passed one is decoded in; a match may run
    // past the end.
    window_.reserve(window_.size() +
                    static_cast<std::size_t>(std::min<std::uint64_t>(size, 4 * Window)) + 300);
    End ended = End::Size;
    while (error == DecodeError::None && Position() < end && ended == End::Size) {
        if (!keep && window_.size() > 3 * Window) Trim();
        if (!keep && budget_ != nullptr && budget_->Spent()) error = DecodeError::BadData;
        if (error != DecodeError::None) break;
        const std::uint64_t stop = keep ? end : std::min(end, Position() + Window);
        error = DecodeStretch(bits, stop, ended);
        if (error == DecodeError::None && budget_ != nullptr) budget_->Progress();
        if (!keep) pending_.clear();  // a passed member's output is not made
    }
    if (error == DecodeError::None && Position() < end) error = DecodeError::Truncated;
    if (error != DecodeError::None) {
        tablesRead_ = false;
        ppmd_ = false;
        modelReady_ = false;
        return size == 0 ? DecodeError::None : error;  // no byte of it is wrong
    }
    // A member may end with the mark that closes it, which says how the next one starts.
    if (ended == End::Size && ppmd_) {
        EndPpmdMember(bits);
    } else if (ended == End::Size && bits.BitsLeft() >= 8 && main_.Decode(bits) == EndOfBlock) {
        if (bits.Read(1) != 0) {
            if (ReadTables(bits) != DecodeError::None) tablesRead_ = false;
        } else {
            tablesRead_ = bits.Read(1) == 0;
        }
    }
    return DecodeError::None;
}

// The member's output: the stream from start on, each filter's block replaced by what the filter
// makes of it (a filter may run on the output of the one before over the same block).
DecodeError Decoder::Filtered(std::uint64_t start, std::size_t size,
                              std::vector<std::uint8_t>& out) {
    const std::uint64_t limit = Position();
    const auto at = [this](std::uint64_t place) {
        return window_.begin() + static_cast<std::ptrdiff_t>(place - base_);
    };
    out.clear();
    out.reserve(size);
    std::uint64_t written = start;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        const Pending& filter = pending_[i];
        if (filter.start < written) continue;  // over a block already filtered: not run
        if (filter.start >= limit) break;
        out.insert(out.end(), at(written), at(filter.start));
        written = filter.start;
        if (filter.length > limit - filter.start) return DecodeError::Truncated;
        if (filter.registers[4] != filter.length) return DecodeError::BadData;
        FilterRegisters registers = filter.registers;
        registers[6] = static_cast<std::uint32_t>(filter.start - start);
        std::optional<std::vector<std::uint8_t>> data =
            RunFilter(filter.kind, registers,
                      std::span<const std::uint8_t>(&*at(filter.start), filter.length));
        while (data && i + 1 < pending_.size() && pending_[i + 1].start == filter.start &&
               pending_[i + 1].length == data->size() &&
               pending_[i + 1].registers[4] == filter.length) {
            ++i;
            FilterRegisters next = pending_[i].registers;
            next[6] = registers[6];
            data = RunFilter(pending_[i].kind, next, *data);
        }
        if (!data) return DecodeError::BadData;
        out.insert(out.end(), data->begin(), data->end());
        written = filter.start + filter.length;
    }
    out.insert(out.end(), at(written), at(limit));
    if (out.size() < size) return DecodeError::Truncated;
    out.resize(size);
    return DecodeError::None;
}

DecodeResult Decoder::Decode(std::span<const std::uint8_t> packed, std::size_t size, bool solid) {
    if (!solid) Reset();
    Trim();
    const std::uint64_t start = Position();
    DecodeError error = Run(packed, size, true, true);
    DecodeResult result;
    if (error == DecodeError::None) error = Filtered(start, size, result.bytes);
    if (error != DecodeError::None) return DecodeFailure(error);
    return result;
}

DecodeError Decoder::Pass(std::span<const std::uint8_t> packed, std::uint64_t size, bool solid) {
    return Run(packed, size, solid, false);
}

}  // namespace rar29
