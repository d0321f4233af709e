// Reading a RAR archive the tests built: through the engine's RAR reader, and through unar as the
// reference.
#pragma once

#include <filesystem>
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

}  // namespace rartest
