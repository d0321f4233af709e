// The end of a complete run: the finished screen, the offer to view or print the listing, and
// the closing line that names the file written.
#pragma once

[[noreturn]] void ShowCompletion();
