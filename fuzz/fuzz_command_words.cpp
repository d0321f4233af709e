// Command texts hold typed paths: splitting any text gives words without blanks or ">" and a
// redirect target of the same kind, and never fails hard.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/shell/command_words.h"

namespace {

bool IsPlainWord(std::string_view word) {
    return word.find(' ') == std::string_view::npos && word.find('>') == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const CommandWords split = SplitCommandText(text);
    for (const auto& word : split.words)
        if (word.empty() || !IsPlainWord(word)) std::abort();
    if (split.output && !IsPlainWord(split.output->target)) std::abort();
    for (const auto& word : SplitAtBlanks(text))
        if (word.empty() || word.find(' ') != std::string_view::npos ||
            word.find('\t') != std::string_view::npos)
            std::abort();
    return 0;
}
