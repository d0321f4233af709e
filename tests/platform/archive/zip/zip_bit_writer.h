// Builds compressed test streams bit by bit, least significant bit first as the ZIP methods
// read them.
#pragma once

#include "platform/archive/bit_writers.h"

namespace ziptest {

using BitWriter = bitstest::LsbWriter;

}  // namespace ziptest
