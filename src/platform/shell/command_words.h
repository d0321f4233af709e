// A command text split as the DOS command processor splits it: words at blanks, and the output
// redirection ("> target" or ">> target", blanks around the sign optional) taken out wherever it
// stands. There is no quoting: every character but the blank and ">" is part of a word.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct OutputRedirection {
    std::string target;   // empty when the sign has no word after it
    bool append = false;  // ">>": the output is added to the end of the target
};

struct CommandWords {
    std::vector<std::string> words;           // the command name first, when there is one
    std::optional<OutputRedirection> output;  // the last one given wins, as in DOS
};

CommandWords SplitCommandText(std::string_view text);

// The words of a host command line, split at blanks and tabs (no quoting either).
std::vector<std::string> SplitAtBlanks(std::string_view text);
