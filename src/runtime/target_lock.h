// The target directory as the run's own: a second run into the same directory would share
// DIRTEMP and the description file with this one and list the other's entries or lose its own.
#pragma once

#include "platform/posix/directory_lock.h"

// Pre: the target directory has been validated and nothing has been written there yet.
// Locks it for as long as the result lives. When another run holds it, the run ends under the
// disk error handler, nothing written. Where no lock can be had at all (a directory that may be
// written but not read, a file system without locks) the run goes on as it would without one;
// any other failure to take it (a read error, no descriptor left) ends the run under the disk
// error handler too, since it tells nothing of another run.
[[nodiscard]] DirectoryLock LockTargetDirectory();
