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
void RunList(const CommandCall& call);
