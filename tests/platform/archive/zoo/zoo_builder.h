// Writes ZOO archives entry by entry, for a format no archiver here makes: the archive header,
// the chain of entries (type 1, or type 2 with a long name and a folder) and the closing entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/archive/archive_test_bytes.h"
#include "platform/archive/crc16.h"

namespace zootest {

using archivetest::Bytes;
using archivetest::Poke32;
using archivetest::Put16;
using archivetest::Put32;

struct Entry {
    std::string name;  // the 8.3 name
    std::uint8_t method = 0;
    Bytes packed;
    Bytes original;  // gives the CRC and the original size
    bool deleted = false;
    bool extended = false;  // type 2, with longName and folder
    std::string longName;
    std::string folder;
};

inline constexpr std::uint32_t Tag = 0xFDC4A7DC;

// Pre: the entry's name fits its 13 bytes.
inline void AppendEntry(Bytes& out, const Entry& e, bool closing) {
    const std::size_t start = out.size();
    Put32(out, Tag);
    out.push_back(e.extended ? 2 : 1);
    out.push_back(e.method);
    Put32(out, 0);       // next, set below
    Put32(out, 0);       // data offset, set below
    Put16(out, 0x5A21);  // DOS date 2025-01-01
    Put16(out, 0);       // and time
    Put16(out, Crc16(e.original));
    Put32(out, static_cast<std::uint32_t>(e.original.size()));
    Put32(out, static_cast<std::uint32_t>(e.packed.size()));
    out.insert(out.end(), {2, 0, static_cast<std::uint8_t>(e.deleted ? 1 : 0), 0});
    Put32(out, 0);  // no comment
    Put16(out, 0);
    std::string name = e.name;
    name.resize(13, '\0');
    out.insert(out.end(), name.begin(), name.end());
    if (e.extended) {
        Bytes variable = {static_cast<std::uint8_t>(e.longName.size() + 1),
                          static_cast<std::uint8_t>(e.folder.empty() ? 0 : e.folder.size() + 1)};
        variable.insert(variable.end(), e.longName.begin(), e.longName.end());
        variable.push_back(0);
        if (!e.folder.empty()) {
            variable.insert(variable.end(), e.folder.begin(), e.folder.end());
            variable.push_back(0);
        }
        Put16(variable, 0);                             // system
        variable.insert(variable.end(), {0, 0, 0, 0});  // attributes, version flag
        Put16(variable, 0);                             // version
        Put16(out, static_cast<std::uint32_t>(variable.size()));
        out.push_back(127);  // time zone unknown
        Put16(out, 0);       // entry CRC, not checked
        out.insert(out.end(), variable.begin(), variable.end());
    }
    if (closing) return;
    Poke32(out, start + 10, static_cast<std::uint32_t>(out.size()));
    out.insert(out.end(), e.packed.begin(), e.packed.end());
    Poke32(out, start + 6, static_cast<std::uint32_t>(out.size()));
}

inline Bytes Archive(const std::vector<Entry>& entries) {
    Bytes out;
    std::string text = "ZOO 2.10 Archive.\x1A";
    text.resize(20, '\0');
    out.insert(out.end(), text.begin(), text.end());
    Put32(out, Tag);
    Put32(out, 34);
    Put32(out, static_cast<std::uint32_t>(-34));
    out.insert(out.end(), {2, 0});
    for (const Entry& e : entries) AppendEntry(out, e, false);
    AppendEntry(out, Entry{}, true);
    return out;
}

}  // namespace zootest
