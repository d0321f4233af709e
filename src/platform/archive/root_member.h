// Which member a search by name takes, the same in every format: one at the archive's root whose
// whole stored name equals the wanted name ignoring ASCII letter case. A stored name holding '/'
// or '\' lies in a folder, since DOS archivers wrote paths with either.
#pragma once

#include <string_view>

#include "platform/ascii_case.h"

inline bool IsRootMemberNamed(std::string_view storedName, std::string_view wanted) {
    return storedName.find_first_of("/\\") == std::string_view::npos &&
           EqualIgnoringCase(storedName, wanted);
}
