// Writes ARJ headers field by field, correct or broken one way at a time, for the archives no
// archiver will make on request.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/archive_test_bytes.h"
#include "platform/archive/arj/arj_reader.h"
#include "platform/archive/crc32.h"

namespace arjtest {

using archivetest::Bytes;
using archivetest::Put16;
using archivetest::Put32;
using archivetest::Text;

inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

struct Header {
    std::uint8_t fileType = arj::TypeBinary;
    std::uint8_t flags = 0;
    std::uint8_t method = 0;
    std::uint32_t packedSize = 0;
    std::uint32_t originalSize = 0;
    std::uint32_t crc = 0;
    std::string name;
    std::string comment;
    std::uint8_t firstSize = 30;
    bool terminateName = true;
    Bytes extended;                      // one extended header when not empty
    std::uint32_t basicCrcDelta = 0;     // added to the stored basic header CRC
    std::uint32_t extendedCrcDelta = 0;  // added to the stored extended header CRC
    int sizeDelta = 0;                   // added to the stored basic header size
};

inline Bytes Encode(const Header& h) {
    Bytes basic = {h.firstSize, 11, 1, 0, h.flags, h.method, h.fileType, 0};
    Put32(basic, 0x21C95D57);  // a DOS time stamp
    Put32(basic, h.packedSize);
    Put32(basic, h.originalSize);
    Put32(basic, h.crc);
    basic.resize(std::max<std::size_t>(h.firstSize, basic.size()), 0);
    basic.insert(basic.end(), h.name.begin(), h.name.end());
    if (h.terminateName) {
        basic.push_back(0);
        basic.insert(basic.end(), h.comment.begin(), h.comment.end());
        basic.push_back(0);
    }
    Bytes out;
    out.reserve(16 + basic.size() +
                h.extended.size());  // also spares g++ 12 a false overread warning
    out.push_back(0x60);
    out.push_back(0xEA);
    Put16(out, static_cast<std::uint32_t>(static_cast<int>(basic.size()) + h.sizeDelta));
    out.insert(out.end(), basic.begin(), basic.end());
    Put32(out, Crc32(basic) + h.basicCrcDelta);
    if (!h.extended.empty()) {
        Put16(out, static_cast<std::uint32_t>(h.extended.size()));
        out.insert(out.end(), h.extended.begin(), h.extended.end());
        Put32(out, Crc32(h.extended) + h.extendedCrcDelta);
    }
    Put16(out, 0);
    return out;
}

inline Bytes MainHeader(std::uint32_t crcDelta = 0) {
    Header h;
    h.basicCrcDelta = crcDelta;
    h.fileType = arj::TypeMain;
    h.name = "TEST.ARJ";
    h.firstSize = 34;
    return Encode(h);
}

inline const Bytes End = {0x60, 0xEA, 0, 0};

// A stored member holding content; adjust changes the header before it is encoded.
inline Bytes Stored(std::string name, const Bytes& content, void (*adjust)(Header&) = nullptr) {
    Header h;
    h.name = std::move(name);
    h.packedSize = h.originalSize = static_cast<std::uint32_t>(content.size());
    h.crc = Crc32(content);
    if (adjust) adjust(h);
    return Cat({Encode(h), content});
}

inline Bytes Archive(std::initializer_list<Bytes> members) {
    Bytes out = MainHeader();
    for (const Bytes& m : members) out.insert(out.end(), m.begin(), m.end());
    return Cat({out, End});
}

}  // namespace arjtest
