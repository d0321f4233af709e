/*
 * Converts listing text from code page 437 to UTF-8, and measures either form unconverted, so that
 * descriptions can be cut to an importer's byte limit.
 */
#include "catalog/listing_encoding.h"

#include "platform/text/cp437.h"

std::string ListingUtf8(std::string_view cp437) {
    std::string text;
    text.reserve(cp437.size());
    for (char c : cp437) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            text.push_back(c);
        else
            AppendUtf8(text, Cp437ToUnicode(byte));
    }
    return text;
}

std::size_t ListingUtf8Size(std::string_view cp437) {
    std::size_t size = 0;
    for (char c : cp437) {
        const char32_t point = Cp437ToUnicode(static_cast<unsigned char>(c));
        // Must agree with ListingUtf8: byte 0x82 (U+00E9) counts 2, 0xC4 (U+2500) counts 3; no
        // code page 437 character needs 4.
        size += static_cast<unsigned char>(c) < 0x80 ? 1 : point < 0x800 ? 2 : 3;
    }
    return size;
}

std::size_t Cp437Size(std::string_view cp437) { return cp437.size(); }
