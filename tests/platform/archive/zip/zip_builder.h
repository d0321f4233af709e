// Writes small ZIP archives member by member, with whatever method number, flags and data a
// test needs, for the cases no archiver will produce on request.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/archive/crc32.h"

namespace ziptest {

struct BuiltMember {
    std::string name;
    std::vector<std::uint8_t> data;  // as stored: compressed (or encrypted) bytes
    std::uint16_t method = 0;
    std::uint16_t flags = 0;
    std::uint32_t crc = 0;
    std::uint32_t size = 0;  // uncompressed
};

// A stored member whose CRC and size describe `bytes`.
inline BuiltMember StoredMember(std::string name, const std::vector<std::uint8_t>& bytes) {
    return BuiltMember{
        std::move(name), bytes, 0, 0, Crc32(bytes), static_cast<std::uint32_t>(bytes.size())};
}

inline std::vector<std::uint8_t> BuildZip(const std::vector<BuiltMember>& members) {
    std::vector<std::uint8_t> out, central;
    auto put = [](std::vector<std::uint8_t>& v, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) v.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    for (const BuiltMember& m : members) {
        const auto offset = static_cast<std::uint32_t>(out.size());
        const auto nameLength = static_cast<std::uint32_t>(m.name.size());
        const auto dataLength = static_cast<std::uint32_t>(m.data.size());
        put(out, 0x04034b50, 4);
        put(out, 20, 2);
        put(out, m.flags, 2);
        put(out, m.method, 2);
        put(out, 0x2156, 4);  // a DOS time and date
        put(out, m.crc, 4);
        put(out, dataLength, 4);
        put(out, m.size, 4);
        put(out, nameLength, 2);
        put(out, 0, 2);
        out.insert(out.end(), m.name.begin(), m.name.end());
        out.insert(out.end(), m.data.begin(), m.data.end());

        put(central, 0x02014b50, 4);
        put(central, 20, 2);
        put(central, 20, 2);
        put(central, m.flags, 2);
        put(central, m.method, 2);
        put(central, 0x2156, 4);
        put(central, m.crc, 4);
        put(central, dataLength, 4);
        put(central, m.size, 4);
        put(central, nameLength, 2);
        put(central, 0, 2);  // extra
        put(central, 0, 2);  // comment
        put(central, 0, 2);  // disk
        put(central, 0, 2);  // internal attributes
        put(central, 0, 4);  // external attributes
        put(central, offset, 4);
        central.insert(central.end(), m.name.begin(), m.name.end());
    }
    const auto centralOffset = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), central.begin(), central.end());
    put(out, 0x06054b50, 4);
    put(out, 0, 4);
    put(out, static_cast<std::uint32_t>(members.size()), 2);
    put(out, static_cast<std::uint32_t>(members.size()), 2);
    put(out, static_cast<std::uint32_t>(central.size()), 4);
    put(out, centralOffset, 4);
    put(out, 0, 2);
    return out;
}

}  // namespace ziptest
