/*
 * Reads one value from a typed line, asking again until ExtractFieldValue accepts it. An empty or
 * blank line is a valid, empty answer, which the caller must interpret.
 */
#include "setup/input_field.h"

#include "runtime/console_ops.h"

std::optional<std::string> ExtractFieldValue(std::string_view line) {
    std::size_t at = line.find_first_not_of(' ');
    if (at == std::string_view::npos) return std::string{};
    if (line[at] == '"') {
        const std::size_t close = line.find('"', at + 1);
        if (close == std::string_view::npos) return std::string(line.substr(at + 1));
        const std::string_view rest = line.substr(close + 1);
        if (rest.find_first_not_of(' ') != std::string_view::npos) return std::nullopt;
        // Quotes let a value hold commas and outer blanks: "a,b" yields a,b, while the same text
        // unquoted is refused.
        return std::string(line.substr(at + 1, close - at - 1));
    }
    if (line.find(',', at) != std::string_view::npos) return std::nullopt;
    std::string_view value = line.substr(at);
    // The line has a non-blank character at this point, so find_last_not_of always finds one.
    value = value.substr(0, value.find_last_not_of(' ') + 1);
    return std::string(value);
}

std::string InputField() {
    for (;;) {
        WriteText("? ");
        const std::string line = ReadTypedLine(InputLineLimit);
        if (auto value = ExtractFieldValue(line)) return *value;
        WriteLine("Redo from start");
    }
}
