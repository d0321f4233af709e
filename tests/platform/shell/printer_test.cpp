// PRN: the bytes go, as UTF-8, to the standard input of the printer command, which is started
// with an argument vector and never through a shell.
#include "platform/shell/printer_device.h"
#include "shell_test_support.h"

namespace {

TEST(Printer, TypeToPrnFeedsThePrinterCommand) {
    ShellDrives drives;
    const fs::path printed = drives.Scratch() / "printed";
    drives.variables["TAVORIN_PRN"] = "dd of=" + printed.string() + " status=none";
    WriteFile(drives.C("LISTS/FILES.BBS"),
              "A\xB0"
              "B\r\n\tC\x01\r\n");
    RecordingConsole console;
    EXPECT_EQ(drives.Run("type C:\\LISTS\\FILES.BBS > prn", console), "");
    EXPECT_EQ(ReadFileText(printed), "A\u2591B\r\n\tC\u263A\r\n");
}

TEST(Printer, ACommandThatCannotStartGivesWriteFaultOnTheConsole) {
    ShellDrives drives;
    drives.variables["TAVORIN_PRN"] = "no-such-printer-command-here --now";
    WriteFile(drives.C("x.txt"), "text");
    RecordingConsole console;
    EXPECT_EQ(drives.Run("TYPE C:\\X.TXT >PRN", console),
              "Write fault error writing device PRN\r\n");
}

// The text of a file or of the setting is never read by a shell: its characters reach the
// printer command as they are.
TEST(Printer, ShellCharactersChangeNothing) {
    ShellDrives drives;
    const fs::path printed = drives.Scratch() / "out;$(touch${IFS}pwned)`touch${IFS}pwned`";
    drives.variables["TAVORIN_PRN"] = "dd of=" + printed.string() + " status=none";
    WriteFile(drives.C("x.txt"), "$(touch pwned2) `touch pwned3`; rm -rf /\r\n");
    drives.Run("type C:\\X.TXT > prn");
    EXPECT_EQ(ReadFileText(printed), "$(touch pwned2) `touch pwned3`; rm -rf /\r\n");
    for (const char* name : {"pwned", "pwned2", "pwned3"}) {
        EXPECT_FALSE(fs::exists(drives.Scratch() / name));
        EXPECT_FALSE(fs::exists(fs::current_path() / name));
    }
}

TEST(Printer, DefaultCommandAndTextConversion) {
    EXPECT_EQ(PrinterCommand([](const std::string&) { return std::nullopt; }),
              std::vector<std::string>{"lpr"});
    EXPECT_EQ(PrinterCommand([](const std::string&) { return std::string("  "); }),
              std::vector<std::string>{"lpr"});
    EXPECT_EQ(PrinterText("\x0C\xC9\xCD\xBB"), "\x0C\u2554\u2550\u2557");
}

}  // namespace
