// The character set the listing is written in: code page 437 as held (the default), or UTF-8
// (TAVORIN_ENCODING=utf-8) for importers and BBS software that keep UTF-8.
#pragma once

#include <string>
#include <string_view>

// The UTF-8 form of code page 437 text, character for character. Bytes below 128 stay as they
// are, control codes included (a line end, ANSI art's ESC), so that the text says what
// `iconv -f CP437 -t UTF-8` makes of the code page 437 listing.
std::string ListingUtf8(std::string_view cp437);
// The size of that form.
std::size_t ListingUtf8Size(std::string_view cp437);
// The size in the listing's own bytes.
std::size_t Cp437Size(std::string_view cp437);
