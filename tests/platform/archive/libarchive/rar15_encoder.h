// A small RAR 1.5 encoder for the tests, from the method's description: greedy matches in each of
// its forms (short ones from the list of near distances, long ones whose high byte comes from its
// list, the last match again, and a third time by a single bit, one of the last four distances,
// the far short form, which needs the short forms' lengths toggled), literals as places in their
// list, and runs of literals sent without flags as the decoder falls into them. It keeps the state
// the decoder keeps, sharing only the lists and the fixed codes; what it makes is checked against
// unar, so the decoder is not measured against itself.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "platform/archive/libarchive/rar15_decoder.h"
#include "rar_bit_writer.h"

namespace rar15test {

using Bytes = std::vector<std::uint8_t>;

struct Used {
    int literals = 0, runLiterals = 0, runMatches = 0, runEnds = 0, nears = 0, longs = 0,
        repeats = 0, thirdRepeats = 0, olds = 0, fars = 0, toggles = 0, secondForms = 0,
        wideLongDistance = 0;
    unsigned rescales = 0;
};

class Encoder {
public:
    // The member in[from..]; in[0..from) went before it in a solid archive, packed by this encoder.
    Bytes Pack(const Bytes& in, Used& used, std::size_t from = 0) {
        in_ = &in;
        used_ = &used;
        if (from == 0) Reset();
        events_.clear();
        flagsLeft_ = 8;
        byteMode_ = false;
        repeats_ = 0;
        const std::size_t toggleAt = from + (in.size() - from) / 3;
        int toggles = 0;
        for (std::size_t p = from; p < in.size();) {
            const auto [length, distance] = Longest(p);
            if (byteMode_) {
                p += InRun(p, length, distance);
            } else if (toggles < 2 && p >= toggleAt + static_cast<std::size_t>(toggles) * 500) {
                Toggle();
                ++toggles;
            } else {
                p += Step(p, length, distance);
            }
        }
        Bytes out = Write(in.size() > from);
        used.rescales = literals_.Rescales() + farHighs_.Rescales() + flagBytes_.Rescales();
        return out;
    }

private:
    struct Event {
        bool flag;
        std::uint32_t value;
        unsigned bits;
    };

    void Reset() {
        std::array<std::uint8_t, 256> values{};
        for (unsigned i = 0; i < 256; ++i) values[i] = static_cast<std::uint8_t>(i);
        literals_.Reset(values, false, 0xA1);
        farHighs_.Reset(values, true, 0xFF);
        for (unsigned i = 0; i < 256; ++i) values[i] = static_cast<std::uint8_t>(0x100 - i);
        flagBytes_.Reset(values, false, 0xFF);
        for (unsigned i = 0; i < 256; ++i) near_[i] = static_cast<std::uint8_t>(i);
        old_.fill(0);
        oldAt_ = 0;
        lastDistance_ = lastLength_ = 0;
        averagePlace_ = 0x3500;
        averageFarPlace_ = averageShort_ = averageLong_ = averageLong3_ = literalRun_ = 0;
        longDistance_ = 0x2001;
        literalWeight_ = longWeight_ = 0x80;
        toggle_ = false;
    }

    void Put(std::uint32_t value, unsigned bits) { events_.push_back({false, value, bits}); }
    void Flag(bool bit) {
        events_.push_back({true, bit ? 1u : 0u, 1});
        if (flagsLeft_ == 0) flagsLeft_ = 8;
        --flagsLeft_;
    }
    void Number(const rar15::NumberCode& code, unsigned value) {
        for (unsigned i = 0; i < code.bounds.size(); ++i) {
            const unsigned length = code.first + i;
            const std::uint32_t low = i == 0 ? 0 : code.bounds[i - 1];
            const std::uint32_t high = code.bounds[i] == 0xFFFF ? 0x10000 : code.bounds[i];
            const std::uint32_t count = high > low ? (high - low) >> (16 - length) : 0;
            if (value >= code.bases[length] && value < code.bases[length] + count) {
                Put((low >> (16 - length)) + value - code.bases[length], length);
                return;
            }
            if (code.bounds[i] == 0xFFFF) break;
        }
        ADD_FAILURE() << "no code for " << value;
    }
    const rar15::NumberCode& LiteralCode() const {
        return rar15::Places[averagePlace_ > 0x75FF   ? 4
                             : averagePlace_ > 0x5DFF ? 3
                             : averagePlace_ > 0x35FF ? 2
                             : averagePlace_ > 0x0DFF ? 1
                                                      : 0];
    }

    // The longest match at p within the window, the nearest of equal ones.
    std::pair<std::size_t, std::size_t> Longest(std::size_t p) const {
        const Bytes& in = *in_;
        std::size_t best = 0, at = 0;
        const std::size_t limit = std::min<std::size_t>(250, in.size() - p);
        const std::size_t reach = std::min<std::size_t>(p, 0xFFFF);
        for (std::size_t d = 1; d <= reach; ++d) {
            if (d > 300 && (d & 0x3F) != 0 && d != reach) continue;  // far ones sampled
            std::size_t n = 0;
            while (n < limit && in[p + n] == in[p + n - d]) ++n;
            if (n > best) {
                best = n;
                at = d;
            }
        }
        return {best, at};
    }

    // One item in flag mode; returns the bytes it covers.
    std::size_t Step(std::size_t p, std::size_t length, std::size_t distance) {
        if (length >= 2 && distance == lastDistance_ && length >= lastLength_ &&
            length - lastLength_ < 3 && lastLength_ >= 2) {
            ShortFlags();
            if (repeats_ == 2) {
                Put(1, 1);
                ++used_->thirdRepeats;
                return lastLength_;
            }
            PutForm(9);
            ++repeats_;
            ++used_->repeats;
            return lastLength_;
        }
        for (unsigned k = 0; k < 4 && length >= 3; ++k) {
            if (old_[(oldAt_ - 1 - k) & 3] != distance) continue;
            const std::size_t extra = 2 + (distance > 256) + (distance >= longDistance_);
            if (length < extra) break;
            const std::size_t raw = std::min<std::size_t>(length - extra, 254);
            ShortFlags();
            Unrepeat();
            PutForm(10 + k);
            Number(rar15::Length1, static_cast<unsigned>(raw));
            ++used_->olds;
            return New(distance, raw + extra);
        }
        if (length >= 2 && distance <= 256 && length <= 10) {
            ShortFlags();
            Unrepeat();
            PutForm(static_cast<unsigned>(length - 2));
            averageShort_ += static_cast<unsigned>(length - 2);
            averageShort_ -= averageShort_ >> 4;
            unsigned place = 0;
            while (near_[place] != distance - 1) ++place;
            Number(rar15::Places[2], place);
            if (place > 0) std::swap(near_[place], near_[place - 1]);
            ++used_->nears;
            return New(distance, length);
        }
        // The far form's prefix begins another form's unless the lengths are toggled.
        if (distance >= 0x8000 && length >= 5 && !toggle_) {
            Toggle();
            return 0;
        }
        if (distance >= 0x8000 && length >= 5) {
            ShortFlags();
            Unrepeat();
            PutForm(14);
            Number(rar15::Length2, static_cast<unsigned>(length - 5));
            Put(static_cast<std::uint32_t>(distance & 0x7FFF), 15);
            ++used_->fars;
            lastDistance_ = distance;
            lastLength_ = length;
            return length;
        }
        const std::size_t extra = 3 + (distance >= longDistance_) + (distance <= 256 ? 8 : 0);
        if (distance != 0 && distance < 0x8000 && length >= extra && length - extra <= 255)
            return Long(distance, length - extra, extra);
        return Literal(p);
    }

    void ShortFlags() {
        literalRun_ = 0;
        Flag(false);
        Flag(false);
    }
    void Unrepeat() {
        if (repeats_ == 2) Put(0, 1);
        repeats_ = 0;
    }
    void PutForm(unsigned form) {
        const bool second = averageShort_ >= 37;
        static constexpr std::uint8_t Prefix[2][15] = {
            {0x00, 0xA0, 0xD0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF, 0xC0, 0x80, 0x90, 0x98, 0x9C,
             0xB0},
            {0x00, 0x40, 0x60, 0xA0, 0xD0, 0xE0, 0xF0, 0xF8, 0xFC, 0xC0, 0x80, 0x90, 0x98, 0x9C,
             0xB0}};
        static constexpr std::uint8_t Length[2][15] = {
            {1, 3, 4, 4, 5, 6, 7, 8, 8, 4, 4, 5, 6, 6, 4},
            {2, 3, 3, 3, 4, 4, 5, 6, 6, 4, 4, 5, 6, 6, 4}};
        unsigned length = Length[second][form];
        if (form == (second ? 3u : 1u)) length = 3 + toggle_;
        if (second) ++used_->secondForms;
        Put(Prefix[second][form] >> (8 - length), length);
    }

    void Toggle() {
        ShortFlags();
        Unrepeat();
        PutForm(10);
        Number(rar15::Length1, 255);
        toggle_ = !toggle_;
        ++used_->toggles;
    }

    std::size_t New(std::size_t distance, std::size_t length) {
        old_[oldAt_] = distance;
        oldAt_ = (oldAt_ + 1) & 3;
        lastDistance_ = distance;
        lastLength_ = length;
        return length;
    }

    std::size_t Long(std::size_t distance, std::size_t raw, std::size_t extra) {
        literalRun_ = 0;
        Flag(longWeight_ > literalWeight_);
        if (longWeight_ <= literalWeight_) Flag(true);
        longWeight_ += 16;
        if (longWeight_ > 0xFF) {
            longWeight_ = 0x90;
            literalWeight_ >>= 1;
        }
        const unsigned averageBefore = averageLong_;
        const auto length = static_cast<unsigned>(raw);
        if (averageLong_ >= 122) {
            Number(rar15::Length2, length);
        } else if (averageLong_ >= 64) {
            Number(rar15::Length1, length);
        } else if (length < 8) {
            Put(1, length + 1);  // zeros ended by a one
        } else {
            Put(length, 16);
        }
        averageLong_ += length;
        averageLong_ -= averageLong_ >> 5;
        const unsigned code = averageFarPlace_ > 0x28FF ? 2 : averageFarPlace_ > 0x06FF ? 1 : 0;
        const unsigned place = farHighs_.PlaceOf(static_cast<std::uint8_t>(distance >> 7));
        Number(rar15::Places[code], place);
        averageFarPlace_ += place;
        averageFarPlace_ -= averageFarPlace_ >> 8;
        farHighs_.Use(place);
        Put(distance & 0x7F, 7);
        const unsigned average3Before = averageLong3_;
        if (length != 1 && length != 4) {
            if (length == 0 && distance <= longDistance_) {
                ++averageLong3_;
                averageLong3_ -= averageLong3_ >> 8;
            } else if (averageLong3_ > 0) {
                --averageLong3_;
            }
        }
        longDistance_ = average3Before > 0xB0 || (averagePlace_ >= 0x2A00 && averageBefore < 0x40)
                            ? 0x7F00
                            : 0x2001;
        if (longDistance_ == 0x7F00) ++used_->wideLongDistance;
        ++used_->longs;
        return New(distance, raw + extra);
    }

    void Count(unsigned place) {
        averagePlace_ += place;
        averagePlace_ -= averagePlace_ >> 8;
        literalWeight_ += 16;
        if (literalWeight_ > 0xFF) {
            literalWeight_ = 0x90;
            longWeight_ >>= 1;
        }
        literals_.Use(place);
    }

    std::size_t Literal(std::size_t p) {
        Flag(longWeight_ <= literalWeight_);
        if (longWeight_ > literalWeight_) Flag(true);
        const unsigned place = literals_.PlaceOf((*in_)[p]);
        Number(LiteralCode(), place);
        if (literalRun_++ >= 16 && flagsLeft_ == 0) byteMode_ = true;
        Count(place);
        ++used_->literals;
        return 1;
    }

    // One item of a run of literals sent without flags.
    std::size_t InRun(std::size_t p, std::size_t length, std::size_t distance) {
        if (length >= 5 || (length >= 3 && distance > 0x1FFF)) {
            Number(LiteralCode(), 0);
            Put(1, 1);  // the run ends
            byteMode_ = false;
            literalRun_ = 0;
            ++used_->runEnds;
            return 0;
        }
        if (length >= 3) {
            Number(LiteralCode(), 0);
            Put(0, 1);
            Put(length == 4, 1);
            Number(rar15::Places[2], static_cast<unsigned>(distance >> 5));
            Put(distance & 0x1F, 5);
            ++used_->runMatches;
            return length;
        }
        const unsigned place = literals_.PlaceOf((*in_)[p]);
        Number(LiteralCode(), place + 1);
        Count(place);
        ++used_->runLiterals;
        return 1;
    }

    // The stream: the events in order, each flag byte sent where the decoder asks for it.
    Bytes Write(bool any) {
        std::vector<std::uint8_t> flagBytes;
        unsigned n = 0;
        for (const Event& e : events_) {
            if (!e.flag) continue;
            if (n % 8 == 0) flagBytes.push_back(0);
            if (e.value != 0) flagBytes.back() |= static_cast<std::uint8_t>(0x80 >> (n % 8));
            ++n;
        }
        if (flagBytes.empty()) flagBytes.push_back(0);
        rartest::BitWriter out;
        std::size_t nextFlags = 0;
        const auto sendFlags = [&] {
            const unsigned place = flagBytes_.PlaceOf(flagBytes[nextFlags++]);
            events_.clear();
            Number(rar15::Places[2], place);
            out.Put(events_[0].value, events_[0].bits);
            flagBytes_.Use(place);
        };
        const std::vector<Event> events = events_;
        unsigned left = 0;
        if (any) {
            sendFlags();
            left = 8;
        }
        for (const Event& e : events) {
            if (e.flag) {
                if (left == 0) {
                    sendFlags();
                    left = 8;
                }
                --left;
            } else {
                out.Put(e.value, e.bits);
            }
        }
        out.Align();
        Bytes stream = out.Finish(0);
        // unar reads a few bytes ahead of what it decodes; RAR's own streams end so too.
        stream.insert(stream.end(), 2, 0);
        return stream;
    }

    const Bytes* in_ = nullptr;
    Used* used_ = nullptr;
    std::vector<Event> events_;
    rar15::RankedList literals_, farHighs_, flagBytes_;
    std::array<std::uint8_t, 256> near_{};
    std::array<std::size_t, 4> old_{};
    unsigned oldAt_ = 0;
    std::size_t lastDistance_ = 0, lastLength_ = 0;
    unsigned averagePlace_ = 0, averageFarPlace_ = 0, averageShort_ = 0, averageLong_ = 0,
             averageLong3_ = 0, longDistance_ = 0, literalWeight_ = 0, longWeight_ = 0,
             literalRun_ = 0;
    bool toggle_ = false;
    unsigned flagsLeft_ = 0;
    bool byteMode_ = false;
    unsigned repeats_ = 0;
};

}  // namespace rar15test
