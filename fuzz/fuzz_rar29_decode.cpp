// RAR 2.9's decoder alone (the input as solid_decoder_input.h lays it out).
#include "platform/archive/libarchive/rar29_decoder.h"
#include "solid_decoder_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return DecodeSolidInput<rar29::Decoder>(data, size);
}
