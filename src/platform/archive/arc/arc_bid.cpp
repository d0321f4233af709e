// ARC's row of the format table bids as its reader does.
#include "platform/archive/arc/arc_reader.h"
#include "platform/archive/archive_formats.h"

int BidArc(std::span<const std::uint8_t> leading) { return arc::ArcBid(leading); }
