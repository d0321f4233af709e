// The source and target directories of a run, held open from the start of the catalogue to its
// end: every file the run makes, reads or removes in them is reached through the handles, so that
// a directory swapped for a symlink meanwhile gets nothing written where the symlink leads.
#pragma once

class HeldRunDirectories {
public:
    // Pre: the paths have been validated. One that cannot be held ends the run under the disk
    // error handler, nothing written.
    HeldRunDirectories();
    ~HeldRunDirectories();
    HeldRunDirectories(const HeldRunDirectories&) = delete;
    HeldRunDirectories& operator=(const HeldRunDirectories&) = delete;
};
