// ZOO's row of the format table bids as its reader does.
#include "platform/archive/archive_formats.h"
#include "platform/archive/zoo/zoo_reader.h"

int BidZoo(std::span<const std::uint8_t> leading) { return zoo::ZooBid(leading); }
