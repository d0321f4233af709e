// The subfolder of the target that keeps the older listing apart, for a layout whose importer's
// folder scan would offer a backup beside the listing as a file to download.
#pragma once

#include <string>

// The folder (a DOS path in the target) made when it is not there and held for the rest of the
// run, so that the move into it reaches it through its handle whatever is put at its path later.
// A name held by anything but a directory (a file, a symlink, a FIFO) is refused as a backup
// name held so is: the run ends under the disk error handler with everything where it was.
void HoldOlderListingFolder(const std::string& dosFolder);
