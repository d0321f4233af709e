#include "platform/text/terminal_safe.h"

#include <cstdio>

namespace {

void AppendHex(std::string& shown, unsigned char byte) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\x%02x", byte);
    shown += escape;
}

}  // namespace

std::string EscapedForTerminal(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == 0x1B) {
            shown += "\\e";
        } else if (byte < 0x20 || byte == 0x7F) {
            AppendHex(shown, byte);
        } else if (byte == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // U+0080 to U+009F, the C1 controls: a UTF-8 terminal takes U+009B as a CSI.
            AppendHex(shown, byte);
            AppendHex(shown, static_cast<unsigned char>(text[++i]));
        } else {
            shown += text[i];
        }
    }
    return shown;
}
