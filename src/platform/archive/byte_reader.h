// Bounds-checked little-endian reading of archive header fields from an untrusted byte span: every
// getter returns nothing once the span is exhausted, so no header field is ever read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace archive {

// A field at a place the caller already knows lies within its bytes.
inline std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint32_t Le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Position() const { return pos_; }
    std::size_t Remaining() const { return bytes_.size() - pos_; }

    std::optional<std::uint8_t> U8() {
        if (Remaining() < 1) return std::nullopt;
        return bytes_[pos_++];
    }
    std::optional<std::uint16_t> U16() {
        if (Remaining() < 2) return std::nullopt;
        auto value = static_cast<std::uint16_t>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
        pos_ += 2;
        return value;
    }
    std::optional<std::uint32_t> U32() {
        if (Remaining() < 4) return std::nullopt;
        std::uint32_t value = std::uint32_t{bytes_[pos_]} | std::uint32_t{bytes_[pos_ + 1]} << 8 |
                              std::uint32_t{bytes_[pos_ + 2]} << 16 |
                              std::uint32_t{bytes_[pos_ + 3]} << 24;
        pos_ += 4;
        return value;
    }
    std::optional<std::span<const std::uint8_t>> Bytes(std::size_t count) {
        if (Remaining() < count) return std::nullopt;
        auto part = bytes_.subspan(pos_, count);
        pos_ += count;
        return part;
    }
    bool Skip(std::size_t count) { return Bytes(count).has_value(); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

}  // namespace archive
