// LZMA (method 14) through liblzma. A ZIP LZMA member starts with a 4-byte header (the
// encoder's version, then the length of the properties, little-endian) and the 5-byte LZMA
// properties; raw LZMA1 data follows. Flag bit 1 says whether an end marker closes the data;
// the decoder accepts either, since the size is known.
#include <lzma.h>

#include <algorithm>
#include <cstdlib>

#include "platform/archive/archive_engine.h"
#include "platform/archive/zip/zip_decoders.h"

namespace zipfmt {
namespace {

constexpr std::size_t HeaderSize = 4;
constexpr std::size_t PropertiesSize = 5;
// No stream can reach further back than the member's start, so a larger dictionary than the
// member only wastes memory; a hostile header may ask for 4 GiB.
constexpr std::uint32_t MinDictionary = 4096;

class LzmaStream {
public:
    LzmaStream() = default;
    LzmaStream(const LzmaStream&) = delete;
    LzmaStream& operator=(const LzmaStream&) = delete;
    ~LzmaStream() { lzma_end(&stream_); }
    lzma_stream* operator->() { return &stream_; }
    lzma_stream* get() { return &stream_; }

private:
    lzma_stream stream_ = LZMA_STREAM_INIT;
};

DecodeError RunDecoder(lzma_options_lzma& options, std::span<const std::uint8_t> data,
                       std::vector<std::uint8_t>& out) {
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    LzmaStream stream;
    if (lzma_raw_decoder(stream.get(), filters) != LZMA_OK) return DecodeError::BadData;
    std::uint8_t none = 0;
    stream->next_in = data.data();
    stream->avail_in = data.size();
    stream->next_out = out.empty() ? &none : out.data();
    stream->avail_out = out.size();
    const lzma_ret result = lzma_code(stream.get(), LZMA_FINISH);
    if (result == LZMA_STREAM_END && stream->avail_out == 0) return DecodeError::None;
    if (result == LZMA_OK || result == LZMA_BUF_ERROR) {
        return stream->avail_in == 0 ? DecodeError::Truncated : DecodeError::BadData;
    }
    return DecodeError::BadData;
}

}  // namespace

DecodeResult DecodeZipLzma(std::span<const std::uint8_t> input, std::size_t expectedSize) {
    if (expectedSize > MaxMemberSize) return DecodeFailure(DecodeError::TooLarge);
    if (input.size() < HeaderSize) return DecodeFailure(DecodeError::Truncated);
    const std::size_t propertiesSize = input[2] | (std::size_t{input[3]} << 8);
    if (propertiesSize != PropertiesSize) return DecodeFailure(DecodeError::BadData);
    if (input.size() < HeaderSize + propertiesSize) {
        return DecodeFailure(DecodeError::Truncated);
    }

    lzma_filter properties{LZMA_FILTER_LZMA1, nullptr};
    if (lzma_properties_decode(&properties, nullptr, input.data() + HeaderSize, propertiesSize) !=
        LZMA_OK) {
        return DecodeFailure(DecodeError::BadData);
    }
    auto* options = static_cast<lzma_options_lzma*>(properties.options);
    const auto needed = std::max(static_cast<std::uint32_t>(expectedSize), MinDictionary);
    options->dict_size = std::max(std::min(options->dict_size, needed), MinDictionary);
    options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    lzma_set_ext_size(*options, expectedSize);

    std::vector<std::uint8_t> out(expectedSize);
    const DecodeError error = RunDecoder(*options, input.subspan(HeaderSize + propertiesSize), out);
    std::free(options);
    if (error != DecodeError::None) return DecodeFailure(error);
    return DecodeResult{DecodeError::None, std::move(out)};
}

}  // namespace zipfmt
