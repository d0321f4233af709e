// The product's own words, the same wherever they appear: the title banner, the help text and
// the listing header.
#pragma once

#include <string_view>

inline constexpr std::string_view ProductTitle = "TAVORIN-LEXA v3.0";
inline constexpr std::string_view ProductSubtitle = "File Cataloging System and .DIZ Extractor";
inline constexpr std::string_view CreditLine = "Written for BBS sysops";         // 22 characters
inline constexpr std::string_view StatusText = "Catalogues ZIP and ARJ files.";  // 29 characters
