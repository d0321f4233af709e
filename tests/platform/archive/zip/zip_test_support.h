// Helpers shared by the ZIP engine tests: the fixture folder, and the host-file helpers of all
// tests.
#pragma once

#include <filesystem>

#include "support/host_files.h"
#include "support/real_files.h"

namespace ziptest {

inline std::filesystem::path FixtureDir() {
    return std::filesystem::path(TAVORIN_FIXTURES_DIR) / "archives";
}

inline bool HaveFixtures() { return std::filesystem::is_directory(FixtureDir()); }

using ::HaveTool;
using ::RunTool;
using ::ScratchDir;

}  // namespace ziptest
