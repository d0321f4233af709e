// Fuzzes the PPMd variant H model under 7z's range coder. Byte 0 gives the order (2 to 64 from
// its low 6 bits) and, in its top bit, the mode; byte 1 the memory (2 KiB shifted by its low 3
// bits, so that small inputs fill it and the model restarts). Decoding mode: the rest is a
// packed stream, decoded until damage or the end mark, or twice its length in bytes.
// Round-trip mode: the rest is coded by the model's encoder and must decode to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "../tests/platform/archive/ppmd/seven_zip_range_coder.h"
#include "platform/archive/ppmd/ppmd_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const unsigned order = 2 + (data[0] & 63) % 63;
    const std::size_t memory = std::size_t{2048} << (data[1] & 7);
    const std::span<const std::uint8_t> rest(data + 2, size - 2);
    ppmd::Model model;
    if (!model.Start(order, memory)) std::abort();

    if ((data[0] & 0x80) == 0) {
        ppmd_test::SevenZipRangeDecoder decoder(rest);
        if (!decoder.Started()) return 0;
        for (std::size_t i = 0; i < 2 * rest.size() + 64; ++i) {
            const int symbol = model.Decode(decoder);
            if (symbol < -1 || symbol > 255) std::abort();
            if (symbol < 0) break;
        }
        return 0;
    }

    ppmd_test::SevenZipRangeEncoder encoder;
    for (const std::uint8_t byte : rest) model.Encode(encoder, byte);
    model.Encode(encoder, -1);
    const std::vector<std::uint8_t> packed = encoder.Finish();
    ppmd::Model again;
    if (!again.Start(order, memory)) std::abort();
    ppmd_test::SevenZipRangeDecoder decoder(packed);
    if (!decoder.Started()) std::abort();
    for (const std::uint8_t byte : rest)
        if (again.Decode(decoder) != byte) std::abort();
    if (again.Decode(decoder) != -1 || !again.EndMark() || again.Restarts() != model.Restarts())
        std::abort();
    return 0;
}
