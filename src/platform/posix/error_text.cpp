#include "platform/posix/error_text.h"

#include <cctype>
#include <cstring>

std::string ErrorText(int error) {
    std::string text = std::strerror(error);
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}
