#include "platform/archive/zip/zip_method_name.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace zipfmt {
namespace {

struct NamedMethod {
    std::uint16_t method;
    std::string_view name;
};

constexpr std::array<NamedMethod, 17> Names{{
    {0, "Stored"},
    {1, "Shrunk"},
    {2, "Reduce1"},
    {3, "Reduce2"},
    {4, "Reduce3"},
    {5, "Reduce4"},
    {6, "Implode"},
    {7, "Token"},
    {8, "Defl:"},
    {9, "Def64"},
    {10, "ImplDCL"},
    {12, "BZip2"},
    {14, "LZMA"},
    {18, "Terse"},
    {19, "IBMLZ77"},
    {97, "WavPack"},
    {98, "PPMd"},
}};

}  // namespace

std::string MethodName(std::uint16_t method, std::uint16_t flags) {
    for (const NamedMethod& named : Names) {
        if (named.method != method) continue;
        std::string name(named.name);
        // Deflate and Deflate64: bits 1 and 2 say normal, maximum, fast or superfast.
        if (method == 8 || method == 9) name += "NXFS"[(flags >> 1) & 3];
        return name;
    }
    char unknown[16];
    std::snprintf(unknown, sizeof unknown, "Unk:%03u", static_cast<unsigned>(method));
    return unknown;
}

}  // namespace zipfmt
