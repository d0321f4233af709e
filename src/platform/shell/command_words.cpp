/*
 * Cuts a text into words from left to right, with one index that the helpers move forward by
 * reference. SplitCommandText takes a redirection or a word in each round, then parts the command
 * name from a switch joined to it. SplitAtBlanks walks the same way but keeps ">" inside words.
 */
#include "platform/shell/command_words.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A word runs to the next blank or redirection sign.
std::string TakeWord(std::string_view text, std::size_t& position) {
    const std::size_t start = position;
    while (position < text.size() && !IsBlank(text[position]) && text[position] != '>') ++position;
    return std::string(text.substr(start, position - start));
}

void SkipBlanks(std::string_view text, std::size_t& position) {
    while (position < text.size() && IsBlank(text[position])) ++position;
}

// DOS ends a command name at a switch sign: "dir/on" is "dir /on".
void SplitNameAtSwitch(std::vector<std::string>& words) {
    if (words.empty()) return;
    const std::size_t slash = words.front().find('/');
    // A leading slash stays, since cutting there would leave an empty command name.
    if (slash == std::string::npos || slash == 0) return;
    std::string switches = words.front().substr(slash);
    words.front().resize(slash);
    // "dir/on/a-d" becomes "dir" and "/on/a-d"; DIR parts the joined switches itself.
    words.insert(words.begin() + 1, std::move(switches));
}

}  // namespace

CommandWords SplitCommandText(std::string_view text) {
    CommandWords result;
    std::size_t position = 0;
    for (;;) {
        SkipBlanks(text, position);
        if (position >= text.size()) break;
        if (text[position] == '>') {
            OutputRedirection redirection;
            ++position;
            if (position < text.size() && text[position] == '>') {
                redirection.append = true;
                ++position;
            }
            SkipBlanks(text, position);
            // The target is empty at the end of the text or before another ">".
            redirection.target = TakeWord(text, position);
            // This replaces the append flag too: ">> A > B" leaves B without append.
            result.output = std::move(redirection);
            continue;
        }
        // Never empty, as a blank and ">" are ruled out above; handlers call front() on their
        // arguments without a check.
        result.words.push_back(TakeWord(text, position));
    }
    SplitNameAtSwitch(result.words);
    return result;
}

std::vector<std::string> SplitAtBlanks(std::string_view text) {
    std::vector<std::string> words;
    std::size_t position = 0;
    for (;;) {
        SkipBlanks(text, position);
        if (position >= text.size()) break;
        const std::size_t start = position;
        while (position < text.size() && !IsBlank(text[position])) ++position;
        words.emplace_back(text.substr(start, position - start));
    }
    return words;
}
