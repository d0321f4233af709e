#include "index/text_forms.h"

#include <cstdint>

namespace {

// The length of the valid UTF-8 sequence at text[at], or 0 when there is none.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t least = 0;
    if ((lead & 0xE0) == 0xC0) length = 2, least = 0x80;
    else if ((lead & 0xF0) == 0xE0) length = 3, least = 0x800;
    else if ((lead & 0xF8) == 0xF0) length = 4, least = 0x10000;
    else return 0;
    if (at + length > text.size()) return 0;
    std::uint32_t code = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(at + i) & 0x3Fu);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

}  // namespace

std::string ValidUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = SequenceLength(bytes, at);
        if (length == 0) {
            text += Replacement;
            ++at;
        } else {
            text.append(bytes.substr(at, length));
            at += length;
        }
    }
    return text;
}

std::string JsonString(std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    const std::string valid = ValidUtf8(text);
    std::string json = "\"";
    for (const char c : valid) {
        const auto byte = static_cast<std::uint8_t>(c);
        switch (c) {
        case '"': json += "\\\""; break;
        case '\\': json += "\\\\"; break;
        case '\n': json += "\\n"; break;
        case '\r': json += "\\r"; break;
        case '\t': json += "\\t"; break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                json += "\\u00";
                json += Hex[byte >> 4];
                json += Hex[byte & 15];
            } else {
                json += c;
            }
        }
    }
    // "</" would end an inline script early; the web index loads these strings as a script.
    std::string safe;
    safe.reserve(json.size() + 1);
    for (std::size_t i = 0; i < json.size(); ++i) {
        if (json[i] == '<') safe += "\\u003c";
        else safe += json[i];
    }
    return safe + "\"";
}

std::string HtmlEscaped(std::string_view text) {
    const std::string valid = ValidUtf8(text);
    std::string html;
    html.reserve(valid.size());
    for (const char c : valid) {
        const auto byte = static_cast<std::uint8_t>(c);
        switch (c) {
        case '&': html += "&amp;"; break;
        case '<': html += "&lt;"; break;
        case '>': html += "&gt;"; break;
        case '"': html += "&quot;"; break;
        case '\'': html += "&#39;"; break;
        default:
            if ((byte < 0x20 && c != '\t' && c != '\n') || byte == 0x7F) html += Replacement;
            else html += c;
        }
    }
    return html;
}

std::string UrlPath(std::string_view path) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string url;
    for (const char c : path) {
        const auto byte = static_cast<std::uint8_t>(c);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                           c == '~' || c == '/';
        if (plain) {
            url += c;
        } else {
            url += '%';
            url += Hex[byte >> 4];
            url += Hex[byte & 15];
        }
    }
    return url;
}
