// The independent extractor (unar) as a check on the archives the tests build themselves.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "support/host_files.h"

// Each member in a run of its own: unar 1.10.1 fails now and then (a crash, not a wrong answer)
// on a later member when it extracts several LZW members in one run, though it gives each alone
// and its test of the whole archive passes.
inline void ExpectUnarGives(
    const std::filesystem::path& dir, const std::string& archive,
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& members) {
    for (const auto& [name, bytes] : members) {
        SCOPED_TRACE(name);
        ASSERT_EQ(RunTool({"unar", "-q", "-f", "-o", "unar", "-D", archive, name}, dir), 0);
        EXPECT_EQ(ReadFileBytes(dir / "unar" / name), bytes);
    }
}
