// The formats read through libarchive, from untrusted bytes: the first byte picks RAR, 7z, CAB
// or tar; the rest is the archive, searched for its description member under the engine's rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/archive/libarchive/library_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    using Extract = archive::Extraction (*)(const archive::ByteSource&, std::string_view);
    static constexpr Extract Families[] = {libarchive::ExtractRarRoot,
                                           libarchive::ExtractSevenZipRoot,
                                           libarchive::ExtractCabRoot, libarchive::ExtractTarRoot};
    archive::SpanSource source(std::span<const std::uint8_t>(data + 1, size - 1));
    archive::Extraction found = Families[data[0] % 4](source, "FILE_ID.DIZ");
    if (found.outcome != ExtractOutcome::Extracted && !found.bytes.empty()) std::abort();
    if (found.bytes.size() > MaxMemberSize) std::abort();
    return 0;
}
