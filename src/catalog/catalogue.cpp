#include "catalog/catalogue.h"

#include "catalog/completion.h"
#include "catalog/directory_scan.h"
#include "catalog/entry_loop.h"
#include "catalog/listing_writer.h"

void Catalogue() {
    ScanDirectory();
    OpenListing();
    ProcessEntries();
    ShowCompletion();
}
