// SHA-256 of a byte stream, fed in pieces. Uses the processor's SHA instructions where it has
// them (checked once), and the portable rounds elsewhere; both give the same digest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();
    void Add(std::span<const std::uint8_t> bytes);
    // Pre: called once; the object is spent afterwards.
    Digest Finish();

private:
    void Blocks(const std::uint8_t* data, std::size_t count);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> pending_{};
    std::size_t pendingSize_ = 0;
    std::uint64_t totalBytes_ = 0;
};

// The digest as 64 lower-case hex digits.
std::string HexDigest(const Sha256::Digest& digest);

// For tests: the portable rounds even where the processor has its own.
void Sha256UsePortableRounds(bool portable);
