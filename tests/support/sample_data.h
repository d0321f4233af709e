// Deterministic sample contents for archive tests: word text with code page 437 bytes in CRLF
// lines, and pseudo-random noise, the same for every run so that a failure can be reproduced.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <vector>

using SampleBytes = std::vector<std::uint8_t>;

class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : state_(seed) {}
    std::uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

private:
    std::uint32_t state_;
};

// CRLF lines of about 60 columns of words, some in code page 437 (box drawing, shading,
// accented letters).
inline SampleBytes SampleText(std::size_t size, std::uint32_t seed) {
    // clang-format off
    static constexpr std::string_view words[] = {
        "the", "BBS", "file", "door", "SysOp", "upload", "\xC9\xCD\xCD\xBB", "\xBA",
        "\xC8\xCD\xBC", "\xB0\xB1\xB2\xDB", "caf\x82", "na\x8Bve", "\x9B\x9C", "1994", "v2.04g",
        "\x84rger", "registered", "shareware", "(C)"};
    // clang-format on
    Lcg lcg(seed);
    SampleBytes bytes;
    std::size_t column = 0;
    while (bytes.size() < size) {
        const std::string_view word = words[lcg.Next() % std::size(words)];
        bytes.insert(bytes.end(), word.begin(), word.end());
        column += word.size() + 1;
        if (column > 60) {
            bytes.push_back('\r');
            bytes.push_back('\n');
            column = 0;
        } else {
            bytes.push_back(' ');
        }
    }
    bytes.resize(size);
    return bytes;
}

inline SampleBytes SampleNoise(std::size_t size, std::uint32_t seed) {
    Lcg lcg(seed);
    SampleBytes bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(lcg.Next());
    return bytes;
}

inline SampleBytes JoinSamples(std::initializer_list<SampleBytes> parts) {
    SampleBytes bytes;
    for (const SampleBytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}
