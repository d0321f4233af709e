// Bits written most significant first, as the RAR encoders of the tests send them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/archive/bit_writers.h"

namespace rartest {

using Bytes = std::vector<std::uint8_t>;

class BitWriter : public bitstest::MsbWriter {
public:
    // padding: whole bytes of ones after the last, which the decoder may read ahead.
    Bytes Finish(int padding = 8) {
        // Ones, which the decoder may read ahead as a literal, never as new tables.
        Align(true);
        Bytes out = MsbWriter::Finish();
        out.insert(out.end(), static_cast<std::size_t>(padding), 0xFF);
        return out;
    }
};

}  // namespace rartest
