// Writes LHA archives field by field, for the header levels and methods no archiver here makes on
// request, and small encoders for -lzs- and -lz5- streams that say exactly which literals and
// matches they hold (lzh_huffman_encoders.h has those of the methods with Huffman codes).
#pragma once

#include <array>
#include <cstdint>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/bit_writers.h"
#include "platform/archive/crc16.h"

namespace lzhtest {

using Bytes = std::vector<std::uint8_t>;

inline void Put16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(Bytes& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
inline void Append(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }
inline void Append(Bytes& out, const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

struct Entry {
    std::string name;
    std::string method = "-lh0-";
    Bytes packed;
    Bytes original;       // its CRC-16 and size go in the header
    std::string directory;  // levels 1 to 3: an extended directory header, '/' between parts
    std::string comment;    // level 0: after a NUL in the name, as the Amiga tools wrote it
};

inline std::uint8_t Sum(const Bytes& bytes, std::size_t from) {
    return static_cast<std::uint8_t>(std::accumulate(bytes.begin() + static_cast<long>(from),
                                                     bytes.end(), 0u));
}

// The fields every level shares from offset 2 to 20: method, packed, original, time, attribute.
inline void Common(Bytes& h, const Entry& e, std::uint32_t packed, std::uint8_t level) {
    Append(h, e.method);
    Put32(h, packed);
    Put32(h, static_cast<std::uint32_t>(e.original.size()));
    Put32(h, 0x5A214C21);  // a DOS date and time
    h.push_back(0x20);
    h.push_back(level);
}

// One extended header of type type with data, its size field sizeWidth bytes wide.
inline Bytes Extended(std::uint8_t type, std::string_view data) {
    Bytes ext;
    ext.push_back(type);
    for (char c : data) ext.push_back(c == '/' ? 0xFF : static_cast<std::uint8_t>(c));
    return ext;
}

// The extended headers, each followed by the size of the next, the first size not included.
inline Bytes Chain(const std::vector<Bytes>& bodies, unsigned sizeWidth) {
    Bytes out;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        Append(out, bodies[i]);
        std::uint32_t next = i + 1 < bodies.size()
                                 ? static_cast<std::uint32_t>(bodies[i + 1].size() + sizeWidth)
                                 : 0;
        sizeWidth == 2 ? Put16(out, next) : Put32(out, next);
    }
    return out;
}

inline std::uint32_t FirstSize(const std::vector<Bytes>& bodies, unsigned sizeWidth) {
    return bodies.empty() ? 0 : static_cast<std::uint32_t>(bodies[0].size() + sizeWidth);
}

inline Bytes Member(const Entry& e, std::uint8_t level) {
    const std::uint16_t crc = Crc16(e.original);
    Bytes h;
    if (level == 0 || level == 1) {
        std::string name = e.name;
        if (!e.comment.empty()) name += std::string(1, '\0') + e.comment;
        std::vector<Bytes> ext;
        if (level == 1 && !e.directory.empty()) ext.push_back(Extended(0x02, e.directory));
        Bytes chain = Chain(ext, 2);
        h = {0, 0};
        Common(h, e, static_cast<std::uint32_t>(e.packed.size() + chain.size()), level);
        h.push_back(static_cast<std::uint8_t>(name.size()));
        Append(h, name);
        Put16(h, crc);
        if (level == 1) {
            h.push_back('M');
            Put16(h, FirstSize(ext, 2));
        }
        h[0] = static_cast<std::uint8_t>(h.size() - 2);
        h[1] = Sum(h, 2);
        Append(h, chain);
    } else {
        const unsigned width = level == 2 ? 2 : 4;
        std::vector<Bytes> ext{Extended(0x01, e.name)};
        if (!e.directory.empty()) ext.push_back(Extended(0x02, e.directory));
        Bytes chain = Chain(ext, width);
        const std::size_t base = level == 2 ? 26 : 32;
        const auto total = static_cast<std::uint32_t>(base + chain.size());
        level == 2 ? Put16(h, total) : Put16(h, 4);
        Common(h, e, static_cast<std::uint32_t>(e.packed.size()), level);
        Put16(h, crc);
        h.push_back('U');
        if (level == 3) Put32(h, total);
        width == 2 ? Put16(h, FirstSize(ext, width)) : Put32(h, FirstSize(ext, width));
        Append(h, chain);
    }
    Append(h, e.packed);
    return h;
}

inline Bytes Archive(const std::vector<Entry>& entries, std::uint8_t level) {
    Bytes out;
    for (const Entry& e : entries) Append(out, Member(e, level));
    out.push_back(0);
    return out;
}

inline Entry Stored(std::string name, const Bytes& bytes) {
    return Entry{std::move(name), "-lh0-", bytes, bytes, {}, {}};
}

using MsbWriter = bitstest::MsbWriter;

// An item of an LZSS stream: a literal, or a match of length bytes from position (an absolute
// ring index for -lzs- and -lz5-, the distance - 1 for -lh1-).
struct Item {
    bool literal;
    unsigned value;  // the literal, or the position
    unsigned length = 0;
};

inline Item Lit(unsigned byte) { return {true, byte}; }
inline Item Match(unsigned position, unsigned length) { return {false, position, length}; }

// The bytes an item list stands for, given the ring's starting contents, its size and where
// writing starts; positions absolute (distance - 1 from the end when byDistance).
inline Bytes Expand(const std::vector<Item>& items, Bytes ring, std::size_t at, bool byDistance) {
    Bytes out;
    for (const Item& item : items) {
        if (item.literal) {
            out.push_back(static_cast<std::uint8_t>(item.value));
            ring[at++ % ring.size()] = static_cast<std::uint8_t>(item.value);
            continue;
        }
        std::size_t from = byDistance ? at + ring.size() - item.value - 1 : item.value;
        for (unsigned i = 0; i < item.length; ++i) {
            std::uint8_t b = ring[(from + i) % ring.size()];
            out.push_back(b);
            ring[at++ % ring.size()] = b;
        }
    }
    return out;
}

inline Bytes EncodeLzs(const std::vector<Item>& items) {
    MsbWriter w;
    for (const Item& item : items) {
        w.Put(item.literal ? 1 : 0, 1);
        if (item.literal) {
            w.Put(item.value, 8);
        } else {
            w.Put(item.value, 11);
            w.Put(item.length - 2, 4);
        }
    }
    return w.Finish();
}

inline Bytes EncodeLz5(const std::vector<Item>& items) {
    Bytes out;
    for (std::size_t group = 0; group < items.size(); group += 8) {
        const std::size_t flagAt = out.size();
        out.push_back(0);
        for (std::size_t i = group; i < items.size() && i < group + 8; ++i) {
            const Item& item = items[i];
            if (item.literal) {
                out[flagAt] = static_cast<std::uint8_t>(out[flagAt] | 1u << (i - group));
                out.push_back(static_cast<std::uint8_t>(item.value));
            } else {
                out.push_back(static_cast<std::uint8_t>(item.value));
                out.push_back(static_cast<std::uint8_t>((item.value >> 4 & 0xF0) | (item.length - 3)));
            }
        }
    }
    return out;
}

}  // namespace lzhtest
