// RAR 2.0's decoder alone (the input as solid_decoder_input.h lays it out).
#include "platform/archive/libarchive/rar20_decoder.h"
#include "solid_decoder_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return DecodeSolidInput<rar20::Decoder>(data, size);
}
