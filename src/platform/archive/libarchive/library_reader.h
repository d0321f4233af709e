// RAR (1.5 to 5, solid too), 7z, CAB and tar (plain, gzip, bzip2, xz) through libarchive, under
// the engine's rules: the first regular member at the root named as asked, any letter case; an
// encrypted member is Encrypted, one the library cannot decode UnsupportedMethod or Corrupt, one
// over the cap TooLarge, found by counting what the library gives, whatever the header says.
#pragma once

#include <string_view>

#include "platform/archive/byte_source.h"
#include "platform/archive/extraction.h"

namespace libarchive {

archive::Extraction ExtractRarRoot(const archive::ByteSource& source, std::string_view name);
archive::Extraction ExtractSevenZipRoot(const archive::ByteSource& source, std::string_view name);
archive::Extraction ExtractCabRoot(const archive::ByteSource& source, std::string_view name);
archive::Extraction ExtractTarRoot(const archive::ByteSource& source, std::string_view name);

}  // namespace libarchive
