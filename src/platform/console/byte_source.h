// Where the bytes of a pipe keyboard come from: a descriptor (standard input as a pipe or a file)
// or a string (the string keyboard).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The next byte, left in place. With `wait` it blocks until a byte has come or the input has
    // ended; without, it returns at once. Nothing when no byte has come (yet, or ever again).
    virtual std::optional<std::uint8_t> Peek(bool wait) = 0;
    // Pre: the last Peek returned a byte. Takes it.
    virtual void Take() = 0;
};

class StringByteSource : public ByteSource {
public:
    explicit StringByteSource(std::string bytes) : bytes_(std::move(bytes)) {}
    std::optional<std::uint8_t> Peek(bool) override;
    void Take() override { ++next_; }
    std::size_t Remaining() const { return bytes_.size() - next_; }

private:
    std::string bytes_;
    std::size_t next_ = 0;
};

// Reads the descriptor in blocks as bytes are asked for; the descriptor stays the caller's.
class DescriptorByteSource : public ByteSource {
public:
    explicit DescriptorByteSource(int fd) : fd_(fd) {}
    std::optional<std::uint8_t> Peek(bool wait) override;
    void Take() override { ++next_; }

private:
    // Reads one block; false when nothing came.
    bool Fill(bool wait);

    int fd_;
    std::string buffer_;
    std::size_t next_ = 0;
    bool ended_ = false;
};
