// Cataloguing as one sequence that never returns: every way out ends the program or restarts.
#pragma once

[[noreturn]] void Catalogue();
