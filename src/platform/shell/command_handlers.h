// The handlers of the command table.
#pragma once

#include "platform/shell/command_table.h"

// Internal commands.
void RunDir(const CommandCall& call);
void RunIf(const CommandCall& call);
void RunMove(const CommandCall& call);
void RunType(const CommandCall& call);

// Programs.
void RunPkunzip(const CommandCall& call);
void RunArj(const CommandCall& call);
// The other formats' tools (archive_commands.cpp).
void RunLha(const CommandCall& call);
void RunZoo(const CommandCall& call);
void RunPkxarc(const CommandCall& call);
void RunUnrar(const CommandCall& call);
void RunSevenZip(const CommandCall& call);
void RunTar(const CommandCall& call);
void RunExtract(const CommandCall& call);
void RunList(const CommandCall& call);
