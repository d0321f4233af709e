// A ZIP member's compression method by the name ZIP's own listings give it: the method column of
// `unzip -v` ("Stored", "Shrunk", "Reduce1", "Implode", "Defl:N", "BZip2", ...).
#pragma once

#include <cstdint>
#include <string>

namespace zipfmt {

// flags: the member's general-purpose bits, of which Deflate's bits 1 and 2 (the level the
// archiver chose) add a letter to its name; "Unk:NNN" for a method without a name.
std::string MethodName(std::uint16_t method, std::uint16_t flags);

}  // namespace zipfmt
