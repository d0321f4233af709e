// A small RAR 2.9 LZ encoder for the tests, from the format's description: each token a test
// names becomes the symbols and extra bits the format gives it, under prefix codes sent through
// the pre-code (as values with runs of repeats, or as changes); with it the tests reach what the
// real archives at hand do not show. What it makes is checked against unar.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "rar20_encoder.h"
#include "rar29_ppmd_encoder.h"
#include "rar_builder.h"

namespace rar29test {

using Bytes = std::vector<std::uint8_t>;
using rar20test::BitWriter;
using rar20test::Code;
using rar20test::CodeFor;
using rar20test::LengthBase;
using rar20test::LengthBits;
using rar20test::Lengths;

struct Literal {
    std::uint8_t byte;
};
struct Long {  // a match with a distance of its own; lowRepeat: send the "same low bits" code
    unsigned length, distance;
    bool lowRepeat = false;
};
struct Old {  // one of the last four distances (0 the last)
    unsigned which, length;
};
struct RepeatLast {};
struct Short {  // two bytes, distance <= 256
    unsigned distance;
};
struct NewTables {};  // the block ends; new tables, sent as changes, follow at once
struct EndFile {      // the member ends; the next one starts with new tables or not
    bool newTables;
};
struct FilterRecord {  // a filter's flags and record, as they are sent
    std::uint8_t flags;
    Bytes record;
};
// A PPMd block (rar29_ppmd_encoder.h) after LZ ends the LZ block with "new tables".
using Token = std::variant<Literal, Long, Old, RepeatLast, Short, NewTables, EndFile, FilterRecord,
                           PpmdBlock>;

// A new program (number 1: 00 0001), its block at 0 (00 0000) of 16 bytes (01 00010000), and 8
// bytes of code (00 1000) that are none of the archiver's programs.
inline FilterRecord ForeignProgramFilter() {
    BitWriter record;
    record.Put(0b000001, 6);
    record.Put(0, 6);
    record.Put(0b0100010000, 10);
    record.Put(0b001000, 6);
    for (std::uint32_t b = 1; b <= 8; ++b) record.Put(b, 8);
    return {0x80 | 0x20 | 6, record.Finish()};
}

// The distance codes: 4 without extra bits, then two for each count of extra bits from 1 to 15,
// 14 of 16 bits and 12 of 18.
struct DistanceCodes {
    unsigned base[60] = {}, bits[60] = {};
    DistanceCodes() {
        unsigned code = 0, next = 0;
        const auto add = [&](unsigned count, unsigned extra) {
            for (unsigned k = 0; k < count; ++k, ++code, next += 1u << extra) {
                base[code] = next;
                bits[code] = extra;
            }
        };
        add(4, 0);
        for (unsigned extra = 1; extra <= 15; ++extra) add(2, extra);
        add(14, 16);
        add(12, 18);
    }
};

class Encoder {
public:
    // One member's packed data; a member of a solid archive goes on from the encoder's state.
    Bytes Member(const std::vector<Token>& tokens) {
        BitWriter w;
        atHeader_ = !tablesSent_;
        for (const Token& t : tokens)
            std::visit(
                [&](const auto& x) {
                    if constexpr (!std::is_same_v<std::decay_t<decltype(x)>, PpmdBlock>) {
                        if (atHeader_) SendTables(w, false);  // LZ, at the start or after PPMd
                    }
                    Put(w, x);
                },
                t);
        if (atHeader_ && tokens.empty()) SendTables(w, false);
        return w.Finish(0);  // real members end at their last byte: no bytes to read ahead
    }

private:
    // Complete codes, the last main code a literal: unar reads on past a member's end, and takes
    // the padding's ones as that.
    const Code pre_{Lengths(20, {{0, 12, 4}, {12, 20, 5}})};
    const Code main_{Lengths(299, {{0, 84, 8}, {84, 256, 9}, {256, 299, 7}})};
    const Code distances_{Lengths(60, {{0, 4, 5}, {4, 60, 6}})};
    const Code low_{Lengths(17, {{0, 15, 4}, {15, 17, 5}})};
    const Code lengths_{Lengths(28, {{0, 4, 4}, {4, 28, 5}})};
    const DistanceCodes d_;
    bool tablesSent_ = false;
    bool atHeader_ = false;  // a block's header (LZ tables or PPMd) comes next
    unsigned lowRepeats_ = 0, lastLow_ = 0;
    PpmdWriter ppmd_;

    void SendTables(BitWriter& w, bool asChanges) {
        w.Align();
        w.Put(0, 1);  // LZ
        w.Put(asChanges ? 1 : 0, 1);
        for (std::uint8_t l : pre_.lengths) w.Put(l, 4);
        std::vector<std::uint8_t> all;
        for (const Code* c : {&main_, &distances_, &low_, &lengths_})
            all.insert(all.end(), c->lengths.begin(), c->lengths.end());
        for (std::size_t i = 0; i < all.size();) {
            if (asChanges) {
                pre_.Put(w, 0);
                ++i;
                continue;
            }
            std::size_t run = 0;
            while (i > 0 && i + run < all.size() && all[i + run] == all[i - 1] && run < 138) ++run;
            if (run >= 11) {
                pre_.Put(w, 17);
                w.Put(static_cast<std::uint32_t>(run - 11), 7);
            } else if (run >= 3) {
                run = std::min<std::size_t>(run, 10);
                pre_.Put(w, 16);
                w.Put(static_cast<std::uint32_t>(run - 3), 3);
            } else {
                pre_.Put(w, all[i]);
                run = 1;
            }
            i += run;
        }
        tablesSent_ = true;
        atHeader_ = false;
        lowRepeats_ = lastLow_ = 0;  // the low-distance state belongs to one set of tables
    }

    void Put(BitWriter& w, const Literal& t) { main_.Put(w, t.byte); }
    void Put(BitWriter& w, const Long& t) {
        const unsigned bonus = (t.distance >= 0x2000) + (t.distance >= 0x40000);
        const unsigned lc = CodeFor(LengthBase, LengthBits, t.length - 3 - bonus);
        main_.Put(w, 271 + lc);
        w.Put(t.length - 3 - bonus - LengthBase[lc], LengthBits[lc]);
        const unsigned dc = CodeFor(d_.base, d_.bits, t.distance - 1);
        distances_.Put(w, dc);
        const unsigned rest = t.distance - 1 - d_.base[dc];
        if (dc <= 9) {
            w.Put(rest, d_.bits[dc]);
            return;
        }
        if (d_.bits[dc] > 4) w.Put(rest >> 4, d_.bits[dc] - 4);
        const unsigned low = rest & 15;
        if (lowRepeats_ > 0) {
            if (low != lastLow_) throw std::logic_error("the low bits repeat here");
            --lowRepeats_;
        } else if (t.lowRepeat) {
            if (low != lastLow_) throw std::logic_error("the low bits do not repeat");
            low_.Put(w, 16);
            lowRepeats_ = 15;
        } else {
            low_.Put(w, low);
            lastLow_ = low;
        }
    }
    void Put(BitWriter& w, const Old& t) {
        main_.Put(w, 259 + t.which);
        const unsigned lc = CodeFor(LengthBase, LengthBits, t.length - 2);
        lengths_.Put(w, lc);
        w.Put(t.length - 2 - LengthBase[lc], LengthBits[lc]);
    }
    void Put(BitWriter& w, const RepeatLast&) { main_.Put(w, 258); }
    void Put(BitWriter& w, const Short& t) {
        const unsigned c = CodeFor(rar20test::ShortBase, rar20test::ShortBits, t.distance - 1);
        main_.Put(w, 263 + c);
        w.Put(t.distance - 1 - rar20test::ShortBase[c], rar20test::ShortBits[c]);
    }
    void Put(BitWriter& w, const NewTables&) {
        main_.Put(w, 256);
        w.Put(1, 1);
        SendTables(w, true);
    }
    void Put(BitWriter& w, const EndFile& t) {
        main_.Put(w, 256);
        w.Put(0, 1);
        w.Put(t.newTables ? 1 : 0, 1);
        if (t.newTables) tablesSent_ = false;
    }
    void Put(BitWriter& w, const PpmdBlock& t) {
        if (!atHeader_) {  // the LZ block ends: "new tables", which are this block
            main_.Put(w, 256);
            w.Put(1, 1);
        }
        w.Align();
        for (std::uint8_t b : ppmd_.Block(t)) w.Put(b, 8);
        // After the block the next header comes (code 0), or the member's end; the next member
        // starts with a header either way.
        atHeader_ = true;
        tablesSent_ = t.end == PpmdEnd::ToLz;
    }
    void Put(BitWriter& w, const FilterRecord& t) {
        main_.Put(w, 257);
        w.Put(t.flags, 8);
        w.Put(static_cast<std::uint32_t>(t.record.size() - 7), 8);  // flags & 7 == 6: a size byte
        for (std::uint8_t b : t.record) w.Put(b, 8);
    }
};

// What tokens decode to, by the rules of the matches alone: the bytes the test expects.
class Reference {
public:
    void Apply(const std::vector<Token>& tokens) {
        for (const Token& t : tokens) {
            if (const auto* l = std::get_if<Literal>(&t)) out.push_back(l->byte);
            if (const auto* m = std::get_if<Long>(&t)) {
                Insert(m->distance);
                Copy(m->length, m->distance);
            }
            if (const auto* o = std::get_if<Old>(&t)) {
                const unsigned distance = old_[o->which];
                for (unsigned i = o->which; i > 0; --i) old_[i] = old_[i - 1];
                old_[0] = distance;
                Copy(o->length, distance);
            }
            if (std::holds_alternative<RepeatLast>(t)) Copy(last_, old_[0]);
            if (const auto* s = std::get_if<Short>(&t)) {
                Insert(s->distance);
                Copy(2, s->distance);
            }
            if (const auto* p = std::get_if<PpmdBlock>(&t)) {
                for (const PpmdToken& q : p->tokens) {
                    if (const auto* l = std::get_if<PpmdLiteral>(&q)) out.push_back(l->byte);
                    if (const auto* m = std::get_if<PpmdMatch>(&q))
                        CopyOnly(m->length, m->distance);
                    if (const auto* r = std::get_if<PpmdRun>(&q)) CopyOnly(r->length, 1);
                }
            }
        }
    }
    Bytes out;

private:
    std::array<unsigned, 4> old_{};
    unsigned last_ = 0;
    void Insert(unsigned distance) {
        for (unsigned i = 3; i > 0; --i) old_[i] = old_[i - 1];
        old_[0] = distance;
    }
    void Copy(unsigned length, unsigned distance) {
        last_ = length;
        CopyOnly(length, distance);
    }
    // PPMd's matches leave LZ's last distances and length as they are.
    void CopyOnly(unsigned length, unsigned distance) {
        if (distance > out.size()) return;  // a match the decoder refuses: no bytes to expect
        for (unsigned i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
    }
};

// A member of the given method packed from an encoder's stream, holding bytes.
inline rartest::Member Packed(std::string name, Bytes bytes, Bytes packed, std::uint8_t method,
                              std::uint16_t flags = 0) {
    return {std::move(name), std::move(bytes), flags, 29, method, std::move(packed)};
}

// Members packed one after another by one encoder, each after the first marked solid (it goes on
// from the state the one before left), each holding the bytes its own tokens add.
inline std::vector<rartest::Member> SolidMembers(
    const std::vector<std::pair<std::string, std::vector<Token>>>& named, std::uint8_t method) {
    Encoder encoder;
    Reference reference;
    std::vector<rartest::Member> members;
    std::size_t at = 0;
    for (const auto& [name, tokens] : named) {
        reference.Apply(tokens);
        Bytes bytes(reference.out.begin() + static_cast<std::ptrdiff_t>(at), reference.out.end());
        at = reference.out.size();
        constexpr std::uint16_t Solid = 0x10;
        members.push_back(Packed(name, std::move(bytes), encoder.Member(tokens), method,
                                 members.empty() ? 0 : Solid));
    }
    return members;
}

}  // namespace rar29test
