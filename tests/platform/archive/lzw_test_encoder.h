// Small encoders for the LZW forms that no tool here writes: ZOO's method 1 (9 to 13 bits, a
// clear when the table is full, the end code) and ARC's first crunching (12-bit codes into a
// hashed table, methods 5 to 7), and the run-length packing that ARC applies before most of its
// methods. Written from the formats' descriptions, apart from the engine's decoders, so that an
// independent extractor can check them.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/archive/bit_writers.h"

namespace lzwtest {

using Bytes = std::vector<std::uint8_t>;

// ZOO method 1. The width follows the decoder's table, which is one string behind the
// encoder's: the decoder adds a string for every code after the first since the last clear.
inline Bytes ZooLzw(const Bytes& input) {
    constexpr unsigned Clear = 256, Stop = 257, FirstFree = 258, MaxBits = 13;
    constexpr unsigned TableSize = 1u << MaxBits;
    bitstest::LsbWriter out;
    unsigned width = 9, decoderNext = FirstFree;
    bool firstAfterClear = true;
    auto emit = [&](unsigned code) {
        while (width < MaxBits && decoderNext > (1u << width) - 1) ++width;
        out.Put(code, width);
        if (code == Clear) {
            width = 9;
            decoderNext = FirstFree;
            firstAfterClear = true;
        } else if (code != Stop) {
            if (!firstAfterClear && decoderNext < TableSize) ++decoderNext;
            firstAfterClear = false;
        }
    };
    std::map<std::pair<unsigned, std::uint8_t>, unsigned> table;
    unsigned next = FirstFree;
    emit(Clear);
    if (!input.empty()) {
        unsigned string = input[0];
        for (std::size_t i = 1; i < input.size(); ++i) {
            auto found = table.find({string, input[i]});
            if (found != table.end()) {
                string = found->second;
                continue;
            }
            emit(string);
            if (next < TableSize) {
                table[{string, input[i]}] = next++;
            } else {
                emit(Clear);
                table.clear();
                next = FirstFree;
            }
            string = input[i];
        }
        emit(string);
    }
    emit(Stop);
    return out.Finish();
}

// ARC's first crunching; fast picks method 7's hash over that of methods 5 and 6.
inline Bytes ArcOldCrunch(const Bytes& input, bool fast) {
    constexpr unsigned TableSize = 4096, NoPrefix = 0xFFFF;
    struct Slot {
        bool used = false;
        unsigned chain = 0;
    };
    std::vector<Slot> slots(TableSize);
    std::map<std::pair<unsigned, std::uint8_t>, unsigned> table;
    unsigned count = 0;
    auto add = [&](unsigned prefix, std::uint8_t byte) {
        const unsigned sum = (prefix + byte) & 0xFFFF;
        unsigned slot = fast ? (sum * 15073u) & 0xFFF
                             : static_cast<unsigned>(
                                   (std::uint64_t{sum | 0x800} * std::uint64_t{sum | 0x800}) >> 6) &
                                   0xFFF;
        if (slots[slot].used) {
            while (slots[slot].chain != 0) slot = slots[slot].chain;
            unsigned free = (slot + 101) % TableSize;
            while (slots[free].used) free = (free + 1) % TableSize;
            slots[slot].chain = free;
            slot = free;
        }
        slots[slot].used = true;
        table[{prefix, byte}] = slot;
        ++count;
    };
    for (unsigned byte = 0; byte < 256; ++byte) add(NoPrefix, static_cast<std::uint8_t>(byte));
    std::vector<unsigned> codes;
    if (!input.empty()) {
        unsigned string = table[{NoPrefix, input[0]}];
        for (std::size_t i = 1; i < input.size(); ++i) {
            auto found = table.find({string, input[i]});
            if (found != table.end()) {
                string = found->second;
                continue;
            }
            codes.push_back(string);
            if (count < TableSize) add(string, input[i]);
            string = table[{NoPrefix, input[i]}];
        }
        codes.push_back(string);
    }
    Bytes out;  // two 12-bit codes in three bytes, most significant bit first
    for (std::size_t i = 0; i < codes.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(codes[i] >> 4));
        if (i + 1 == codes.size()) {
            out.push_back(static_cast<std::uint8_t>((codes[i] & 0xF) << 4));
            break;
        }
        out.push_back(static_cast<std::uint8_t>((codes[i] & 0xF) << 4 | codes[i + 1] >> 8));
        out.push_back(static_cast<std::uint8_t>(codes[i + 1]));
    }
    return out;
}

// PAK's crushing (method 10, before the run-length packing). The encoder keeps the decoder's
// table as the decoder will have it, with its use counts and replacements, and sends the longest
// string of it that the input goes on with; it never sends the code being defined.
inline Bytes PakCrush(const Bytes& input) {
    constexpr int TableSize = 8192, First = 257, None = -1;
    std::vector<int> parent(TableSize, None), usage(TableSize, 0);
    std::vector<std::uint8_t> byte(TableSize);
    for (int c = 0; c < 256; ++c) byte[c] = static_cast<std::uint8_t>(c);
    std::map<std::pair<int, std::uint8_t>, int> children;
    int count = First, previous = None, usageIndex = First, width = 1, bump = 2, strings = 0;
    bool flagged = true;
    std::vector<bool> recent(500, false);
    std::size_t ring = 0;
    bitstest::LsbWriter out;
    auto send = [&](int code) {
        if (flagged) {
            out.Put(code > 255 ? 1 : 0, 1);
            out.Put(code > 255 ? code - 256 : code, code > 255 ? width : 8);
        } else {
            out.Put(code < 256 ? code ^ 0xFF : code, width);
        }
    };
    auto stringOf = [&](int code) {
        Bytes string;
        for (; code != None; code = parent[code]) {
            if (string.size() == TableSize) throw std::runtime_error("crush encoder: a loop");
            string.insert(string.begin(), byte[code]);
        }
        return string;
    };
    auto leastUsed = [&] {
        int least = First, lowest = 1 << 30, index = usageIndex;
        do {
            if (++index == TableSize) index = First;
            if (usage[index] < lowest) {
                least = index;
                lowest = usage[index];
            }
        } while (--usage[index] != 0 && index != usageIndex);
        usageIndex = index;
        return least;
    };
    for (std::size_t i = 0; i < input.size();) {
        int code = input[i];
        std::size_t length = 1;
        while (i + length < input.size()) {
            auto found = children.find({code, input[i + length]});
            if (found == children.end()) break;
            code = found->second;
            ++length;
        }
        send(code);
        for (int mark = code; mark != None; mark = parent[mark]) usage[mark] = 4;
        if (recent[ring]) --strings;
        recent[ring] = code > 255;
        if (recent[ring]) ++strings;
        ring = (ring + 1) % recent.size();
        if (const bool many = strings < 375; many != flagged) {
            flagged = many;
            bump = (1 << width) - (flagged ? 0 : 256);
        }
        if (previous != None) {
            const bool full = count == TableSize;
            const int slot = full ? leastUsed() : count++;
            if (full) {
                auto old = children.find({parent[slot], byte[slot]});
                if (old != children.end() && old->second == slot) children.erase(old);
            }
            parent[slot] = previous;
            byte[slot] = stringOf(code).front();
            usage[slot] = 2;
            children.emplace(std::pair{previous, byte[slot]}, slot);
        }
        if (stringOf(code) != Bytes(input.begin() + i, input.begin() + i + length))
            throw std::runtime_error("crush encoder: a string replaced as it was sent");
        previous = code;
        i += length;
        if (count - First >= bump) {
            ++width;
            bump = (1 << width) - (flagged ? 0 : 256);
        }
    }
    send(256);
    return out.Finish();
}

// ARC's packing: runs of three or more as byte, 0x90, count; 0x90 itself as 0x90 0.
inline Bytes Rle90(const Bytes& input) {
    Bytes out;
    for (std::size_t i = 0; i < input.size();) {
        const std::uint8_t byte = input[i];
        if (byte == 0x90) {
            out.insert(out.end(), {0x90, 0});
            ++i;
            continue;
        }
        std::size_t run = 1;
        while (i + run < input.size() && input[i + run] == byte && run < 255) ++run;
        out.push_back(byte);
        if (run >= 3) {
            out.insert(out.end(), {0x90, static_cast<std::uint8_t>(run)});
        } else if (run == 2) {
            out.push_back(byte);
        }
        i += run;
    }
    return out;
}

}  // namespace lzwtest
