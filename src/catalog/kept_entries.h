// tavorin catalog --update (TAVORIN_UPDATE=1): the older listing read back before it is moved
// aside, so that an entry whose file is unchanged (the same name, size and date) keeps its
// description as it stands there, hand edits included, and its archive is not opened.
#pragma once

#include "catalog/listing_reader.h"
#include "runtime/file_table.h"

// Reads the older listing of the run's name in the target, when the setting is on and there is
// one; forgets what an earlier run read otherwise. A listing that cannot be read raises.
void ReadKeptEntries();
// The older listing's entry for the table entry when its file is unchanged; nothing otherwise.
const OlderEntry* UnchangedEntry(const FileTableEntry& entry);
