// Cataloguing as one sequence that never returns: every way out ends the program or restarts.
#pragma once

[[noreturn]] void Catalogue();
// The same run up to the closed listing, for the command line: returns once the listing is whole
// and the start directory current again; every other ending leaves as Catalogue's do.
void CatalogueListing();
