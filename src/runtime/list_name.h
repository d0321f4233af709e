// The names the listing may have. The listing is one file of the target, next to the files the
// run makes there itself, and its name goes into command texts: a name that is not one plain DOS
// name, or that meets one of those files, would lose a file or name another one.
#pragma once

#include <string>
#include <string_view>

// Why the run cannot use the list name (one line of the screen), or empty when it can. A name of
// one or two characters has no backup name: the listing writer refuses it itself. An empty one
// is none given yet.
std::string ListNameRefusal(std::string_view listName);

// The name an older listing is kept under: the list name less its last three characters, then
// "OLD". Pre: the name has at least three characters.
std::string ListBackupName(std::string_view listName);
