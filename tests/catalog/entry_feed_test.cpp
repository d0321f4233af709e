// The record feed: every finished entry reaches each registered output once, in table order,
// with the description lines the listing received; the host's size, time and path only while an
// output asks for them.
#include <sys/stat.h>

#include <fstream>
#include <gtest/gtest.h>

#include "run/command_line.h"
#include "run/run_sequence.h"
#include "runtime/entry_record.h"
#include "runtime/run_state.h"
#include "support/model_console.h"
#include "support/scratch_drives.h"

namespace {

namespace fs = std::filesystem;

class RecordingOutput : public EntryOutput {
public:
    explicit RecordingOutput(bool hostDetails) : hostDetails_(hostDetails) {}
    bool NeedsHostDetails() const override { return hostDetails_; }
    void Entry(const EntryRecord& record) override { records.push_back(record); }
    std::vector<EntryRecord> records;

private:
    bool hostDetails_;
};

// Catalogues SRC into OUT with every registered output, answering the dialogue itself.
void RunCatalogue() {
    StringKeyboard keyboard("C:\\SRC\rC:\\OUT\r\ryn ");
    SilentDisplay display;
    Console console(display, keyboard);
    ConsoleBinding binding(console, false);
    SetCommandTail("");
    RunSequence();
    ResetRunState();
}

TEST(EntryFeed, EveryFinishedEntryReachesEachOutputWithItsDescription) {
    const fs::path archives = fs::path(TAVORIN_FIXTURES_DIR) / "archives";
    if (!fs::exists(archives)) GTEST_SKIP() << "fixtures folder absent: " << archives;
    ScratchDrives drives;
    drives.MakeDirectory("SRC");
    drives.MakeDirectory("OUT");
    fs::copy_file(archives / "DEFLATE.ZIP", drives.Host("SRC/DEFLATE.ZIP"));
    fs::copy_file(archives / "NODIZ.ZIP", drives.Host("SRC/NODIZ.ZIP"));
    std::ofstream(drives.Host("SRC/readme")) << "plain";

    // One run with an output that needs no host details, then one with two outputs, one of
    // which asks for them: both receive the same records.
    RecordingOutput plain(false), again(false), detailed(true);
    AddEntryOutput(plain);
    RunCatalogue();
    RemoveEntryOutput(plain);
    AddEntryOutput(again);
    AddEntryOutput(detailed);
    RunCatalogue();
    RemoveEntryOutput(again);
    RemoveEntryOutput(detailed);

    ASSERT_EQ(plain.records.size(), 3u);
    ASSERT_EQ(detailed.records.size(), 3u);
    ASSERT_EQ(again.records.size(), 3u);
    EXPECT_EQ(again.records[2].hostPath, detailed.records[2].hostPath);
    std::ifstream dizFile(archives / "DEFLATE.diz.expected", std::ios::binary);
    const std::string diz(std::istreambuf_iterator<char>(dizFile), {});
    std::vector<std::string> dizLines;
    for (std::size_t at = 0; at < diz.size();) {
        const std::size_t end = diz.find("\r\n", at);
        dizLines.push_back(diz.substr(at, end - at));
        at = end == std::string::npos ? diz.size() : end + 2;
    }

    const EntryRecord& deflate = plain.records[0];
    EXPECT_EQ(deflate.number, 1);
    EXPECT_EQ(deflate.dosName, "DEFLATE.ZIP");
    EXPECT_EQ(deflate.hostName, "DEFLATE.ZIP");
    EXPECT_EQ(deflate.format, "ZIP");
    EXPECT_TRUE(deflate.descriptionFound);
    EXPECT_EQ(deflate.descriptionLines, dizLines);
    EXPECT_TRUE(deflate.missingReason.empty());
    EXPECT_TRUE(deflate.hostPath.empty()) << "no host details unless asked";
    EXPECT_EQ(deflate.size, 0u);

    const EntryRecord& nodiz = plain.records[1];
    EXPECT_EQ(nodiz.dosName, "NODIZ.ZIP");
    EXPECT_FALSE(nodiz.descriptionFound);
    EXPECT_TRUE(nodiz.descriptionLines.empty());
    EXPECT_EQ(nodiz.missingReason, "no FILE_ID.DIZ in the archive");

    const EntryRecord& readme = detailed.records[2];
    EXPECT_EQ(readme.dosName, "README.   ");
    EXPECT_EQ(readme.hostName, "readme");
    EXPECT_EQ(readme.format, "");
    EXPECT_EQ(readme.missingReason, "not an archive");
    EXPECT_EQ(readme.hostPath, drives.Host("SRC/readme").string());
    EXPECT_EQ(readme.size, 5u);
    struct stat facts {};
    ASSERT_EQ(stat(drives.Host("SRC/readme").c_str(), &facts), 0);
    EXPECT_EQ(readme.modified, facts.st_mtime);
}

}  // namespace
