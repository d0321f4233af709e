#include "platform/shell/command_processor.h"

#include <memory>

#include "platform/shell/command_table.h"
#include "platform/shell/command_words.h"
#include "platform/shell/output_targets.h"

void NoteHostFailure(ShellContext& context, ErrorCode error) { NoteHostFailure(context, {error, {}}); }

void NoteHostFailure(ShellContext& context, const DosError& error) {
    if (context.hostFailure != ErrorCode::None) return;
    context.hostFailure = error.code;
    context.hostFailureDetail = error.host;
}

ErrorCode RunCommandText(std::string_view text, ShellContext& context) {
    // One command is one DOS call: the directories the run holds are checked once for it.
    const DosMachine::CallScope call(context.dos);
    context.hostFailure = ErrorCode::None;
    context.hostFailureDetail = {};
    context.unreadableArchive.reset();
    context.extracted.reset();
    const CommandWords command = SplitCommandText(text);
    // The target is opened first, so that a listing shows its own output file.
    std::unique_ptr<CommandOutput> output;
    if (command.output) {
        output = OpenOutputTarget(*command.output, context);
        if (!output) return context.hostFailure;
    } else {
        output = std::make_unique<ConsoleOutput>(context.output);
    }
    RunCommandWords(command.words, *output, context);
    output->Close();
    NoteHostFailure(context, output->HostFailure());
    // The output's file is cut short: the processor says so where the user sees it.
    if (const std::optional<std::string> failure = output->FailureMessage()) {
        context.output.WriteOutput(*failure + "\r\n");
    }
    return context.hostFailure;
}
