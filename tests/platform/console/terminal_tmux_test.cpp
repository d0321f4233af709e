// The terminal display and keyboard in a real terminal (tmux), through the console devices as the
// program opens them: glyphs, colours, keys, the terminal restored at the end, the size refusal.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Standard error and the exit status are dropped, so a command that cannot run yields an empty
// string, which callers see as an empty screen.
std::string RunCommand(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char block[4096];
        for (std::size_t count; (count = std::fread(block, 1, sizeof block, pipe)) > 0;)
            output.append(block, count);
        ::pclose(pipe);
    }
    return output;
}

// A line counts only once its newline is there: "a\n\nb" gives "a" and "", and the unfinished "b"
// is dropped.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// A tmux server of its own, gone with the test.
class Tmux {
public:
    // The process id keeps test programs running side by side on separate servers. Tests within
    // one process share the name, so the destructor must end one server before the next test
    // starts its own.
    Tmux() : socket_("tavorin-console-test-" + std::to_string(::getpid())) {}
    ~Tmux() { Command("kill-server"); }
    std::string Command(const std::string& arguments) const {
        return RunCommand("tmux -L " + socket_ + " -f /dev/null " + arguments);
    }
    void Start(int columns, int rows, const std::string& program) const {
        Command("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
                " \"" + program + "\"");
    }
    std::string Screen(bool withEscapes = false) const {
        return Command(withEscapes ? "capture-pane -p -e" : "capture-pane -p");
    }
    // Waits until the screen passes the check, at most a few seconds.
    bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& check) const {
        for (auto deadline = std::chrono::steady_clock::now() + 5s;
             std::chrono::steady_clock::now() < deadline;) {
            if (check(Lines(Screen()))) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

private:
    std::string socket_;
};

// Rows count from 1, so row 3 is lines[2]; a screen with fewer rows is a plain mismatch.
bool RowIs(const std::vector<std::string>& lines, std::size_t row, const std::string& text) {
    return lines.size() >= row && lines[row - 1] == text;
}

class TerminalInTmux : public testing::Test {
protected:
    void SetUp() override {
        // rfind from position 0 tests the prefix alone. Without tmux the output is empty, the
        // result is npos and the test is skipped.
        if (RunCommand("tmux -V").rfind("tmux", 0) != 0) GTEST_SKIP() << "tmux is not installed";
    }
    // The 16-colour depth, whatever the outer environment says.
    const std::string probe_ = std::string("env TERM=screen COLORTERM= ") + TERMINAL_PROBE;
    Tmux tmux_;
};

TEST_F(TerminalInTmux, ShowsTheScreenTakesKeysAndRestoresTheTerminal) {
    tmux_.Start(80, 25, probe_);
    ASSERT_TRUE(tmux_.WaitFor([](const auto& shown) { return RowIs(shown, 2, "☺♥░▓"); }))
        << tmux_.Screen();
    std::vector<std::string> lines = Lines(tmux_.Screen());
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], "╔══╗");
    EXPECT_EQ(lines[3], "blink");
    // 79 blanks and the # fill the 80 columns, which puts the # in the bottom right cell; a scroll
    // on writing it would have moved this row and the top one up.
    EXPECT_EQ(lines[24], std::string(79, ' ') + "#");
    std::string coloured = tmux_.Screen(true);
    EXPECT_NE(coloured.find("\x1b[44m"), std::string::npos)
        << "value 0 shows as blue with palette entry 0 at 1";
    EXPECT_NE(coloured.find("\x1b[5m\x1b[93m\x1b[41mblink"), std::string::npos) << coloured;

    tmux_.Command("send-keys Up");
    ASSERT_TRUE(tmux_.WaitFor([](const auto& shown) { return RowIs(shown, 3, "K=0,72"); }))
        << tmux_.Screen();
    // Escape is the single byte 27, which also begins the sequence an arrow key sends, so it goes
    // out only after Up has been reported.
    tmux_.Command("send-keys Escape");
    ASSERT_TRUE(tmux_.WaitFor([](const auto& shown) {
        return RowIs(shown, 3, "K=0,72      K=27,0");
    })) << tmux_.Screen();

    // Finished: the screen stays, and typing echoes at the cursor in the terminal's own modes.
    tmux_.Command("send-keys hello");
    ASSERT_TRUE(tmux_.WaitFor([](const auto& shown) { return RowIs(shown, 6, "hello"); }))
        << tmux_.Screen();
    EXPECT_EQ(Lines(tmux_.Screen())[0], "╔══╗");
    tmux_.Command("send-keys Enter");
}

TEST_F(TerminalInTmux, RefusesASmallTerminalBeforeDrawing) {
    // The session ends with its command and takes the screen along, so the sleep keeps the message
    // readable for longer than the 5 seconds WaitFor may poll.
    tmux_.Start(70, 20, probe_ + "; sleep 10");
    ASSERT_TRUE(
        tmux_.WaitFor([](const auto& shown) { return !shown.empty() && !shown[0].empty(); }));
    std::string screen = tmux_.Screen();
    // Found only if the phrase stands on one row: a wrap at column 70 inside it would put a
    // newline into the captured text.
    EXPECT_NE(screen.find("80 columns and 24 rows"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("╔"), std::string::npos);
}

}  // namespace
