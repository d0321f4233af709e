// Decoder errors by name in GoogleTest's messages, for the tests of both formats' decoders.
#pragma once

#include <ostream>

#include "platform/archive/decode_result.h"

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DecodeError, the global one.
inline void PrintTo(DecodeError error, std::ostream* out) {
    // With no default label, a compiler can warn about an enumerator without a case. Such a value
    // leaves the switch and is printed as its number.
    switch (error) {
        case DecodeError::None: *out << "None"; return;
        case DecodeError::TooLarge: *out << "TooLarge"; return;
        case DecodeError::UnsupportedMethod: *out << "UnsupportedMethod"; return;
        case DecodeError::Truncated: *out << "Truncated"; return;
        case DecodeError::BadData: *out << "BadData"; return;
        case DecodeError::BadBlock: *out << "BadBlock"; return;
        case DecodeError::BadTable: *out << "BadTable"; return;
        case DecodeError::BadDistance: *out << "BadDistance"; return;
        case DecodeError::BadLength: *out << "BadLength"; return;
    }
    *out << static_cast<int>(error);
}
