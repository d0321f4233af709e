// Reading a RAR archive the tests built: through the engine's RAR reader, and through unar as the
// reference.
#pragma once

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/byte_source.h"
#include "platform/archive/libarchive/library_reader.h"
#include "support/host_files.h"

namespace rartest {

inline archive::Extraction Read(const std::vector<std::uint8_t>& rar,
                                std::string_view member = "FILE_ID.DIZ") {
    archive::SpanSource source(rar);
    return libarchive::ExtractRarRoot(source, member);
}

// What unar extracts as the member (empty when it extracts none), or nothing without unar.
inline std::optional<std::vector<std::uint8_t>> Unar(const std::vector<std::uint8_t>& rar,
                                                     const std::string& member) {
    if (!HaveTool("unar")) return std::nullopt;
    ScratchDir dir;
    WriteFileBytes(dir.Path() / "a.rar", rar);
    RunTool({"unar", "-q", "-D", "-o", "ref", "a.rar"}, dir.Path());
    if (!std::filesystem::is_regular_file(dir.Path() / "ref" / member))
        return std::vector<std::uint8_t>{};
    return ReadFileBytes(dir.Path() / "ref" / member);
}

// The member reads whole as bytes through the engine, and through unar when it is installed.
inline void ExpectReadsAs(const std::vector<std::uint8_t>& rar, const std::string& member,
                          const std::vector<std::uint8_t>& bytes) {
    const archive::Extraction found = Read(rar, member);
    EXPECT_EQ(found.outcome, ExtractOutcome::Extracted);
    EXPECT_TRUE(found.bytes == bytes);
    if (const auto reference = Unar(rar, member)) {
        EXPECT_TRUE(*reference == bytes) << "unar gave " << reference->size() << " bytes";
    }
}

}  // namespace rartest
