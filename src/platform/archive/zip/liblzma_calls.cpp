// The liblzma functions the ZIP reader's LZMA decoder calls, each passed on to the library opened
// on the first call (LzmaLibrary) rather than linked, as libzip's are (libzip_calls.cpp).
#include <lzma.h>

#include "platform/archive/archive_libraries.h"

#define TAVORIN_PASS_ON(name, ...) TAVORIN_PASS_ON_TO(LzmaLibrary(), name, __VA_ARGS__)

SharedLibrary& LzmaLibrary() {
    static SharedLibrary library(TAVORIN_LIBLZMA_SONAME, TAVORIN_LIBLZMA_PACKAGE);
    return library;
}

extern "C" {

lzma_ret lzma_code(lzma_stream* stream, lzma_action action) noexcept {
    TAVORIN_PASS_ON(lzma_code, stream, action);
}

void lzma_end(lzma_stream* stream) noexcept { TAVORIN_PASS_ON(lzma_end, stream); }

lzma_ret lzma_properties_decode(lzma_filter* filter, const lzma_allocator* allocator,
                                const uint8_t* properties, size_t size) noexcept {
    TAVORIN_PASS_ON(lzma_properties_decode, filter, allocator, properties, size);
}

lzma_ret lzma_raw_decoder(lzma_stream* stream, const lzma_filter* filters) noexcept {
    TAVORIN_PASS_ON(lzma_raw_decoder, stream, filters);
}

}  // extern "C"
