// How control leaves an operation for good. Each of these is thrown by the procedure named and
// caught in one place only, so that every file closes and the terminal is restored on the way.
#pragma once

// Thrown by Restart; caught by RunSequence, which begins the next pass.
struct RestartRun {};
// Thrown by every end of the program; caught by RunSequence.
struct EndProgram {};
// Thrown by MissingDescriptionHandler; caught by the description step of the entry loop.
struct DescriptionMissing {};
