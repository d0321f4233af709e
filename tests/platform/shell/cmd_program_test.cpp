// tavorin-cmd run as a real program, its standard output a pipe.
#include "shell_test_support.h"

namespace {

struct ProgramRun {
    std::string output;
    int status = -1;
};

const std::string CmdProgramPath = std::string(TAVORIN_BINARY_DIR) + "/tavorin-cmd";

// Runs a program found on the path with further environment settings; its standard output.
ProgramRun RunProgram(std::vector<std::string> words, const std::vector<std::string>& settings,
                      const fs::path& keysFile) {
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment(settings);
    for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    EXPECT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 0, keysFile.c_str(), O_RDONLY, 0);
    pid_t child = 0;
    ProgramRun run;
    const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (started == 0) {
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
            run.output.append(buffer, static_cast<std::size_t>(got));
        int status = 0;
        ::waitpid(child, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ::close(pipeFds[0]);
    return run;
}

class CmdProgram : public ::testing::Test {
protected:
    ProgramRun Run(const std::vector<std::string>& arguments, const std::string& keys = "") {
        const fs::path keysFile = drives.Scratch() / "keys";
        WriteFile(keysFile, keys);
        std::vector<std::string> words{CmdProgramPath};
        words.insert(words.end(), arguments.begin(), arguments.end());
        return RunProgram(words, {"TAVORIN_DRIVE_C=" + drives.C().string(), "TZ=UTC"}, keysFile);
    }
    ShellDrives drives;
};

TEST_F(CmdProgram, RunsTheTextAfterSlashC) {
    WriteFile(drives.C("DL/readme.txt"), "hello\r\n\xB0\r\n");
    const ProgramRun dir = Run({"/C", "dir", "/a:-d", "/on", "C:\\DL"});
    EXPECT_EQ(dir.status, 0);
    EXPECT_EQ(dir.output.substr(0, 33), " Volume in drive C has no label\r\n");
    EXPECT_NE(dir.output.find("\r\nREADME   TXT            10 "), std::string::npos) << dir.output;

    // Not a terminal: the bytes as they are.
    EXPECT_EQ(Run({"/C", "type C:\\DL\\README.TXT"}).output, "hello\r\n\xB0\r\n");
    EXPECT_EQ(Run({"/c", "TYPE", "C:\\DL\\README.TXT", ">", "C:\\copy"}).output, "");
    EXPECT_EQ(ReadFileText(drives.C("copy")), "hello\r\n\xB0\r\n");
    EXPECT_EQ(Run({"/C", "nothing", "here"}).output, "Bad command or file name\r\n");
}

TEST_F(CmdProgram, TheViewerShowsOnTheScreenEvenWhenOutputGoesToNul) {
    WriteFile(drives.C("LISTS/FILES.BBS"), "first line\r\n\xB0 second\r\n");
    const ProgramRun run = Run({"/C", "list.com C:\\LISTS\\FILES.BBS >nul"}, "\x1B");
    EXPECT_EQ(run.status, 0);
    // Output to a pipe: the final screen as 25 lines of UTF-8 text.
    EXPECT_TRUE(run.output.starts_with("first line\n\u2591 second\n\n")) << run.output;
    EXPECT_NE(run.output.find("C:\\LISTS\\FILES.BBS   Line 1 of 2"), std::string::npos)
        << run.output;
}

TEST_F(CmdProgram, WithoutSlashCItPrintsItsUsage) { EXPECT_NE(Run({"dir"}).status, 0); }

// On a terminal the output is UTF-8 text with LF line ends.
TEST_F(CmdProgram, OnATerminalTheOutputIsUtf8Text) {
    const fs::path keys = drives.Scratch() / "no-keys";
    WriteFile(keys, "");
    if (RunProgram({"tmux", "-V"}, {}, keys).status != 0) GTEST_SKIP() << "tmux is not installed";
    // A detached tmux session can lose the first row of output: it only opens the text.
    WriteFile(drives.C("x.txt"), "zero\r\none\r\n\xB0\xB1\xB2\r\nthree");
    const fs::path config = drives.Scratch() / "tmux.conf";
    WriteFile(config, "set -g remain-on-exit on\n");
    const std::vector<std::string> tmux{
        "tmux", "-L", "tavorin-shell-test-" + std::to_string(::getpid()), "-f", config.string()};
    auto command = [&](std::vector<std::string> words) {
        words.insert(words.begin(), tmux.begin(), tmux.end());
        return RunProgram(words, {}, keys);
    };
    command({"new-session", "-d", "-x", "80", "-y", "25", "-e",
             "TAVORIN_DRIVE_C=" + drives.C().string(), CmdProgramPath, "/C", "type", "C:\\X.TXT"});
    std::string screen;
    for (int attempt = 0; attempt < 250 && screen.find("three") == std::string::npos; ++attempt) {
        ::usleep(20000);
        screen = command({"capture-pane", "-p"}).output;
    }
    command({"kill-server"});
    EXPECT_NE(screen.find("one\n\u2591\u2592\u2593\nthree\n"), std::string::npos) << screen;
}

}  // namespace
