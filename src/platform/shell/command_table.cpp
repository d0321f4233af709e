/*
 * Matches the first word of a split command against one constant table and calls the handler found
 * with the remaining words, the output and the context. Handlers return nothing, so what went
 * wrong shows only in the output or the context. RunIf comes back in through RunCommandWords to
 * run the command after its condition.
 */
#include "platform/shell/command_table.h"

#include <array>

#include "platform/ascii_case.h"
#include "platform/shell/command_handlers.h"
#include "platform/shell/processor_messages.h"

namespace {

enum class CommandKind { Internal, Program };

struct CommandEntry {
    std::string_view name;
    CommandHandler handler;
    CommandKind kind;
};

// Names must be in upper case, because FindCommand compares them with upper-cased words.
constexpr std::array<CommandEntry, 14> Commands{{
    {"DIR", RunDir, CommandKind::Internal},
    {"IF", RunIf, CommandKind::Internal},
    {"MOVE", RunMove, CommandKind::Internal},
    {"TYPE", RunType, CommandKind::Internal},
    {"PKUNZIP", RunPkunzip, CommandKind::Program},
    {"ARJ", RunArj, CommandKind::Program},
    {"LHA", RunLha, CommandKind::Program},
    {"ZOO", RunZoo, CommandKind::Program},
    {"PKXARC", RunPkxarc, CommandKind::Program},
    {"UNRAR", RunUnrar, CommandKind::Program},
    {"7Z", RunSevenZip, CommandKind::Program},
    {"TAR", RunTar, CommandKind::Program},
    {"EXTRACT", RunExtract, CommandKind::Program},
    {"LIST", RunList, CommandKind::Program},
}};

// A program's name without the directory it is typed in and without ".COM" or ".EXE".
std::string ProgramName(std::string_view word) {
    // "C:\UTIL\ARJ.EXE" gives "ARJ.EXE" and "C:ARJ" gives "ARJ"; a forward slash is not a
    // separator here.
    const std::size_t lastSeparator = word.find_last_of("\\:");
    if (lastSeparator != std::string_view::npos) word.remove_prefix(lastSeparator + 1);
    std::string name = UpperAscii(word);
    // The length test keeps a bare ".COM" from becoming an empty name.
    if (name.size() > 4 && (name.ends_with(".COM") || name.ends_with(".EXE"))) {
        name.resize(name.size() - 4);
    }
    return name;
}

}  // namespace

CommandHandler FindCommand(std::string_view name) {
    const std::string internalName = UpperAscii(name);
    const std::string programName = ProgramName(name);
    for (const CommandEntry& entry : Commands) {
        const std::string& wanted =
            entry.kind == CommandKind::Internal ? internalName : programName;
        if (wanted == entry.name) return entry.handler;
    }
    return nullptr;
}

void RunCommandWords(std::span<const std::string> words, CommandOutput& output,
                     ShellContext& context) {
    // A redirection alone, such as "> OUT.TXT", leaves no words; RunCommandText has already opened
    // its target by then.
    if (words.empty()) return;
    const CommandHandler handler = FindCommand(words.front());
    if (!handler) {
        output.WriteLine(BadCommandMessage);
        return;
    }
    handler(CommandCall{words.subspan(1), output, context});
}
