// Writes ARC headers field by field, for the archives and methods no archiver here makes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/archive/archive_test_bytes.h"
#include "platform/archive/crc16.h"

namespace arctest {

using archivetest::Bytes;
using archivetest::Poke32;
using archivetest::Put16;
using archivetest::Put32;

struct Entry {
    std::string name;
    std::uint8_t method = 2;
    Bytes packed;
    Bytes original;  // gives the CRC and the original size
};

// One header and its packed data; method 1 has the short header.
inline Bytes EntryBytes(const Entry& e) {
    Bytes out = {0x1A, e.method};
    std::string name = e.name;
    name.resize(13, '\0');
    out.insert(out.end(), name.begin(), name.end());
    Put32(out, static_cast<std::uint32_t>(e.packed.size()));
    Put16(out, 0x5A21);  // DOS date 2025-01-01
    Put16(out, 0);       // and time
    Put16(out, Crc16(e.original));
    if (e.method != 1) Put32(out, static_cast<std::uint32_t>(e.original.size()));
    out.insert(out.end(), e.packed.begin(), e.packed.end());
    return out;
}

inline Bytes Archive(const std::vector<Entry>& entries) {
    Bytes out;
    for (const Entry& e : entries) {
        Bytes bytes = EntryBytes(e);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    out.insert(out.end(), {0x1A, 0x00});
    return out;
}

// One of PAK's records after the end header: 1 a remark, 2 a folder, 3 a security envelope.
inline Bytes PakRecord(std::uint8_t type, std::uint16_t number, const std::string& data) {
    Bytes out = {0xFE, type};
    Put16(out, number);
    Put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}
inline const Bytes PakRecordsEnd = {0xFE, 0x00};

}  // namespace arctest
