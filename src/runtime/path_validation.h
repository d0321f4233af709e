// Proves that the list name can be used and that the source and target directories can be
// entered, and returns the start drive to the directory the run started in. It arms the path error
// handler first, so any failure shows the invalid-path screen and restarts the run.
#pragma once

void ValidatePaths();
