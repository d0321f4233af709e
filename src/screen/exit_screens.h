// Every way a run ends, apart from the help text and an error no handler takes: the message
// screens and the two exits. None returns to its caller.
#pragma once

[[noreturn]] void AbortedExit();
[[noreturn]] void UserAbortScreen();
[[noreturn]] void DiskErrorScreen();
[[noreturn]] void DiskErrorHandler();
[[noreturn]] void NoFilesScreen();
[[noreturn]] void NoArchivesScreen();
[[noreturn]] void OrderlyExit();
[[noreturn]] void FinalExit();
