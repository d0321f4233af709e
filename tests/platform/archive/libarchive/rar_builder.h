// RAR archives built from the format's description, for the tests: no tool here makes RAR. The
// members are stored (method 0x30), which every RAR version from 1.5 on reads alike, or packed
// by the tests' own encoders.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/archive/crc32.h"
#include "platform/archive/libarchive/library_session.h"

namespace rartest {

using Bytes = std::vector<std::uint8_t>;

inline void Put(Bytes& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(std::uint64_t{v} >> (8 * i)));  // up to 8 bytes
}

// A block: its CRC (the low 16 bits of the CRC-32 of what follows it), then the rest.
inline Bytes Block(const Bytes& rest) {
    Bytes block;
    Put(block, Crc32(rest) & 0xFFFF, 2);
    block.insert(block.end(), rest.begin(), rest.end());
    return block;
}

struct Member {
    std::string name;  // '\' between directories, as the DOS tools stored them
    Bytes bytes;
    std::uint16_t flags = 0;     // 0x04: encrypted
    std::uint8_t version = 15;   // the version needed to extract: 15 for RAR 1.5, 20, 29
    std::uint8_t method = 0x30;  // 0x30 stored; else packed holds the compressed data
    Bytes packed;
};

// mainFlags: 0x08 solid.
inline Bytes Archive(const std::vector<Member>& members, std::uint16_t mainFlags = 0) {
    Bytes out = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
    Bytes main = {0x73};
    Put(main, mainFlags, 2);
    Put(main, 13, 2);  // size
    Put(main, 0, 6);   // reserved
    Bytes mainBlock = Block(main);
    out.insert(out.end(), mainBlock.begin(), mainBlock.end());
    for (const Member& m : members) {
        Bytes file = {0x74};
        Put(file, 0x8000 | m.flags, 2);
        Put(file, static_cast<std::uint32_t>(32 + m.name.size()), 2);
        const Bytes& data = m.method == 0x30 ? m.bytes : m.packed;
        Put(file, static_cast<std::uint32_t>(data.size()), 4);     // packed
        Put(file, static_cast<std::uint32_t>(m.bytes.size()), 4);  // unpacked
        file.push_back(0);                                         // MS-DOS
        Put(file, Crc32(m.bytes), 4);
        Put(file, 0x5A214C21, 4);  // DOS time
        file.push_back(m.version);
        file.push_back(m.method);
        Put(file, static_cast<std::uint32_t>(m.name.size()), 2);
        Put(file, 0x20, 4);  // archive attribute
        file.insert(file.end(), m.name.begin(), m.name.end());
        Bytes fileBlock = Block(file);
        out.insert(out.end(), fileBlock.begin(), fileBlock.end());
        out.insert(out.end(), data.begin(), data.end());
    }
    Bytes end = {0x7B};
    Put(end, 0x4000, 2);
    Put(end, 7, 2);
    Bytes endBlock = Block(end);
    out.insert(out.end(), endBlock.begin(), endBlock.end());
    return out;
}

// An archive in memory, as the RAR member readers take one.
struct BytesAccess final : libarchive::RandomAccess {
    const Bytes& bytes;
    explicit BytesAccess(const Bytes& b) : bytes(b) {}
    std::uint64_t Size() const override { return bytes.size(); }
    std::size_t ReadAt(std::uint64_t at, std::span<std::uint8_t> out) const override {
        if (at >= bytes.size()) return 0;
        const std::size_t n = std::min<std::size_t>(out.size(), bytes.size() - at);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), n, out.begin());
        return n;
    }
};

}  // namespace rartest
