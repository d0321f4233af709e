// The end of a complete run: the finished screen, the offer to view or print the listing, and
// the closing line that names the file written.
#pragma once

[[noreturn]] void ShowCompletion();
// Its first steps: "FINISHED!" on the processing screen, the listing closed whole, and the start
// directory current again. The command line ends the run here, with no key to wait for.
void CloseCompletedListing();
