// The entry loop: the bar's cells, and ESC while descriptions are copied, which stops the run
// with a partial listing and nothing else left.
#include "catalog/entry_loop.h"

#include <fstream>
#include <gtest/gtest.h>

#include "run/command_line.h"
#include "run/run_sequence.h"
#include "runtime/run_state.h"
#include "support/model_console.h"
#include "support/scratch_drives.h"

namespace {

namespace fs = std::filesystem;

// Answers the dialogue from its script, and presses ESC at the third poll made while the
// processing screen says "Working".
class EscWhileWorking : public StringKeyboard {
public:
    using StringKeyboard::StringKeyboard;
    std::optional<Key> Poll() override {
        if (console && console->Model().At(16, 46).Character == 'W' && ++workingPolls == 3)
            return Key{27, 0};
        return StringKeyboard::Poll();
    }
    Console* console = nullptr;
    int workingPolls = 0;
};

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(EntryLoop, EscWhileADescriptionIsCopiedLeavesThePartialListing) {
    const fs::path archives = fs::path(TAVORIN_FIXTURES_DIR) / "archives";
    if (!fs::exists(archives)) GTEST_SKIP() << "fixtures folder absent: " << archives;
    ScratchDrives drives;
    drives.MakeDirectory("SRC");
    drives.MakeDirectory("OUT");
    fs::copy_file(archives / "DEFLATE.ZIP", drives.Host("SRC/DEFLATE.ZIP"));
    fs::copy_file(archives / "NODIZ.ZIP", drives.Host("SRC/NODIZ.ZIP"));

    EscWhileWorking keyboard("C:\\SRC\rC:\\OUT\r\ryn");
    SilentDisplay display;
    Console console(display, keyboard);
    keyboard.console = &console;
    ConsoleBinding binding(console, false);
    SetCommandTail("");
    RunSequence();

    auto text = [&](int row, int column, std::size_t length) {
        std::string t;
        for (std::size_t i = 0; i < length; ++i)
            t += static_cast<char>(console.Model().At(row, column + static_cast<int>(i)).Character);
        return t;
    };
    EXPECT_EQ(text(12, 22, 37), "OPERATION INCOMPLETE.   USER ABORTED!");
    EXPECT_EQ(text(14, 27, 24), "Partial Listing Created.");

    // Two description lines were copied; the third, read when ESC came, was not written, and
    // the entry in hand ends without its line end.
    const std::string listing = Contents(drives.Host("OUT/FILES.BBS"));
    const std::string diz = Contents(archives / "DEFLATE.diz.expected");
    const std::size_t first = diz.find("\r\n"), second = diz.find("\r\n", first + 2);
    const std::string line1 = diz.substr(0, first),
                      line2 = diz.substr(first + 2, second - first - 2);
    EXPECT_EQ(listing.substr(32), " " + line1 + "\r\n" + std::string(33, ' ') + line2 + "\r\n");
    EXPECT_EQ(listing.substr(0, 11), "DEFLATE.ZIP");
    EXPECT_FALSE(fs::exists(drives.Host("OUT/file_id.diz")));
    EXPECT_FALSE(fs::exists(drives.Host("OUT/FILE_ID.DIZ")));
    EXPECT_EQ(drives.CurrentDirectory(), "") << "back at the start directory";
    EXPECT_EQ(console.Model().PaletteEntry0(), 0);
    ResetRunState();
}

// A layout that writes each entry whole leaves no part of the entry in hand: ESC while its
// description is copied keeps the entries before it, here none.
TEST(EntryLoop, EscWithALayoutOfWholeEntriesLeavesOnlyWholeEntries) {
    const fs::path archives = fs::path(TAVORIN_FIXTURES_DIR) / "archives";
    if (!fs::exists(archives)) GTEST_SKIP() << "fixtures folder absent: " << archives;
    ScratchDrives drives;
    drives.MakeDirectory("SRC");
    drives.MakeDirectory("OUT");
    fs::copy_file(archives / "DEFLATE.ZIP", drives.Host("SRC/DEFLATE.ZIP"));
    fs::copy_file(archives / "NODIZ.ZIP", drives.Host("SRC/NODIZ.ZIP"));

    ProgramStart.ListingLayout = "maximus";
    EscWhileWorking keyboard("C:\\SRC\rC:\\OUT\r\ryn");
    SilentDisplay display;
    Console console(display, keyboard);
    keyboard.console = &console;
    ConsoleBinding binding(console, false);
    SetCommandTail("");
    RunSequence();
    ProgramStart.ListingLayout = "standard";

    EXPECT_EQ(Contents(drives.Host("OUT/FILES.BBS")), "");
    EXPECT_FALSE(fs::exists(drives.Host("OUT/FILE_ID.DIZ")));
    ResetRunState();
}

TEST(BarCells, ExtendedPrecisionLeavesSomeExactMultiplesOneCellShort) {
    EXPECT_EQ(BarCellsFor(1, 1), 37);
    EXPECT_EQ(BarCellsFor(37, 74), 18);
    EXPECT_EQ(BarCellsFor(74, 74), 37);
    EXPECT_EQ(BarCellsFor(5, 37), 4);
    EXPECT_EQ(BarCellsFor(10, 74), 4);
    EXPECT_EQ(BarCellsFor(20, 37), 19);
    int shortByOne = 0;
    for (int total = 1; total <= 500; ++total) {
        for (int i = 1; i <= total; ++i) {
            const int exact = static_cast<int>((static_cast<long long>(i) * 37) / total);
            const int cells = BarCellsFor(i, total);
            ASSERT_TRUE(cells == exact || cells == exact - 1) << i << " of " << total;
            if (cells != exact) ++shortByOne;
            if (i > 1) {
                ASSERT_GE(cells, BarCellsFor(i - 1, total)) << "the bar only grows";
            }
        }
    }
    EXPECT_EQ(shortByOne, 52);
}

}  // namespace
