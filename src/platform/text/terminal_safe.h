// Text from outside the program (an environment value, a host name, a description) shown on
// standard error: a control byte there could retitle the terminal, clear it or move its cursor,
// so each is written as an escape that shows what it was instead.
#pragma once

#include <string>
#include <string_view>

// ESC as \e, the other bytes below 32, 127 and the UTF-8 form of the C1 controls (U+0080 to
// U+009F) as \xNN; everything else, the rest of UTF-8 and the
// backslashes of DOS paths, as it is.
std::string EscapedForTerminal(std::string_view text);
