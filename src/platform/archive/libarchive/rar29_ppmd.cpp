// RAR 2.9's PPMd blocks: the block's header, and the bytes its model decodes, among which the
// escape byte introduces the other codes of the stream.
#include "platform/archive/libarchive/rar29_decoder.h"

namespace rar29 {
namespace {

// The header's flags byte (its top bit marks the block as PPMd).
constexpr unsigned OrderMask = 0x1F;  // the model's order less one; above 16 in steps of 3
constexpr unsigned NewModel = 0x20;   // a new model, its memory in MiB less one in the next byte
constexpr unsigned NewEscape = 0x40;  // a new escape byte follows

// What follows the escape byte.
enum : int {
    BackToLz = 0,    // the block ends: LZ tables (or another block's header) follow
    EscapeByte = 1,  // the escape byte itself, as a literal
    MemberEnd = 2,   // the member's data ends here; the next member of a solid archive goes on
    FilterDef = 3,   // a filter's record, its bytes decoded by the model
    Match = 4,       // a distance of 3 bytes (high first, less 2) and a length byte (less 32)
    ByteRun = 5,     // a length byte (less 4): the last byte again
};

}  // namespace

DecodeError Decoder::StartPpmd(MsbBitReader& bits) {
    const unsigned flags = bits.Read(8);
    const unsigned memory = (flags & NewModel) != 0 ? bits.Read(8) + 1 : 0;
    if ((flags & NewEscape) != 0) escape_ = static_cast<std::uint8_t>(bits.Read(8));
    if (bits.Overrun()) return DecodeError::Truncated;
    ppmd_ = true;
    tablesRead_ = false;  // the LZ tables are sent again when LZ comes back
    coder_.Start(bits.Input(), bits.BytePlace());
    if ((flags & NewModel) != 0) {
        unsigned order = (flags & OrderMask) + 1;
        if (order > 16) order = 16 + (order - 16) * 3;
        const std::size_t bytes = std::size_t{memory} << 20;
        modelReady_ = false;
        if (order < 2 || bytes > MaxModelMemory) return DecodeError::BadData;
        if (!model_) model_ = std::make_unique<ppmd::Model>();
        modelReady_ = model_->Start(order, bytes);
    }
    // A block that goes on with the model in force needs one.
    return modelReady_ ? DecodeError::None : DecodeError::BadData;
}

int Decoder::PpmdByte() {
    if (!modelReady_) return -1;
    const int byte = model_->Decode(coder_);
    return coder_.Damaged() ? -1 : byte;
}

// Decodes PPMd until the stream reaches stop, the member ends or an LZ block starts.
DecodeError Decoder::PpmdStretch(MsbBitReader& bits, std::uint64_t stop, End& end) {
    const auto next = [this] { return PpmdByte(); };
    while (Position() < stop) {
        const int byte = PpmdByte();
        if (byte < 0) return DecodeError::BadData;
        if (byte != escape_) {
            window_.push_back(static_cast<std::uint8_t>(byte));
            continue;
        }
        switch (PpmdByte()) {
            case BackToLz: {
                bits.SeekToByte(coder_.Place());
                const DecodeError error = ReadTables(bits);
                if (error != DecodeError::None) return error;
                if (!ppmd_) return DecodeError::None;
                break;
            }
            case EscapeByte: window_.push_back(escape_); break;
            case MemberEnd: end = End::NewFile; return DecodeError::None;
            case FilterDef: {
                const DecodeError error = ReadFilter(next);
                if (error != DecodeError::None) return error;
                break;
            }
            case Match: {
                std::size_t distance = 0;
                for (int i = 0; i < 3; ++i) {
                    const int part = PpmdByte();
                    if (part < 0) return DecodeError::BadData;
                    distance = distance << 8 | static_cast<std::size_t>(part);
                }
                const int length = PpmdByte();
                if (length < 0) return DecodeError::BadData;
                CopyBytes(static_cast<std::size_t>(length) + 32, distance + 2);
                break;
            }
            case ByteRun: {
                const int length = PpmdByte();
                if (length < 0) return DecodeError::BadData;
                CopyBytes(static_cast<std::size_t>(length) + 4, 1);
                break;
            }
            default: return DecodeError::BadData;  // no code the format has, or damaged
        }
        if (badDistance_) return DecodeError::BadDistance;
    }
    return DecodeError::None;
}

// A PPMd member's data ends with the code that says so, which the model decodes like any
// other: a solid archive's next member goes on from the model as it leaves. Without it (or past
// the data) the model cannot be gone on from.
void Decoder::EndPpmdMember(MsbBitReader& bits) {
    if (PpmdByte() == escape_) {
        const int code = PpmdByte();
        if (code == MemberEnd) return;
        if (code == BackToLz) {
            bits.SeekToByte(coder_.Place());
            if (ReadTables(bits) == DecodeError::None) return;
        }
    }
    modelReady_ = false;
    ppmd_ = false;
}

}  // namespace rar29
