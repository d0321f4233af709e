// The files the processor makes, replaces and renames in a directory (a redirection's file, an
// extracted member, a move) are told to the DOS services: the directory is not read again, and
// every name still resolves as a table read afresh resolves it.
#include <cerrno>

#include "platform/dos/dos_directory.h"
#include "shell_test_support.h"

namespace {

TEST(OwnChanges, TheProcessorsFilesKeepTheDirectorysNames) {
    ShellDrives drives;
    const fs::path source = drives.Scratch() / "source";
    fs::create_directories(source);
    if (RunTool({"zip", "-v"}, source) != 0) GTEST_SKIP() << "zip is not installed";
    fs::create_directories(drives.C("DL"));
    WriteFile(source / "FILE_ID.DIZ", "Game One\r\n");
    ASSERT_EQ(
        RunTool({"zip", "-X", "-q", drives.C("DL/game one.zip").string(), "FILE_ID.DIZ"}, source),
        0);
    for (int i = 0; i < 20; ++i)
        WriteFile(drives.C("DL/long archive name " + std::to_string(i) + ".zip"), "x");
    WriteFile(drives.C("DL/file_id.old"), "stale");

    DosMachine& dos = drives.Dos();
    const auto checkNames = [&](const std::string& step) {
        std::vector<std::string> hostNames;
        for (const auto& entry : fs::directory_iterator(drives.C("DL"))) {
            hostNames.push_back(entry.path().filename().string());
        }
        for (const auto& entry : DosDirectory(hostNames).Entries()) {
            const auto found = dos.ResolveExisting("C:\\DL\\" + entry.dosName);
            ASSERT_TRUE(found) << step << ": " << entry.dosName;
            EXPECT_EQ(found.Value().hostPath, drives.C("DL/" + entry.hostName).string()) << step;
        }
    };
    checkNames("read once");
    drives.Faults().FailCall(1 << 30, EIO, HostCall::ReadDirectory);  // never reached: counts only

    const std::vector<std::string> steps = {
        "pkunzip C:\\DL\\GAMEON~1.ZIP FILE_ID.DIZ C:\\DL >nul",  // a new member file
        "pkunzip C:\\DL\\GAMEON~1.ZIP file_id.diz C:\\DL >nul",  // the same one replaced
        "type C:\\DL\\FILE_ID.DIZ > C:\\DL\\COPY.TXT",           // a redirection's new file
        "move /y C:\\DL\\FILE_ID.DIZ C:\\DL\\FILE_ID.OLD",       // onto an existing entry
        "move C:\\DL\\COPY.TXT C:\\DL\\LONGER~1.TXT",  // a valid name that looks like an alias
    };
    for (const auto& step : steps) {
        drives.Run(step);
        checkNames(step);
    }
    EXPECT_TRUE(fs::exists(drives.C("DL/LONGER~1.TXT")));
    EXPECT_EQ(ReadFileText(drives.C("DL/file_id.old")), "Game One\r\n");
    EXPECT_EQ(drives.Faults().CallCount(), 0) << "directory reads after the first";
}

}  // namespace
