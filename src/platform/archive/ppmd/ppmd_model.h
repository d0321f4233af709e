// PPMd variant H: the context model that predicts each byte from the bytes before it, up to a
// maximum order, with escapes to shorter contexts, secondary escape estimation (SEE) and
// binary contexts of their own probability table. The model belongs to no container: RAR 2.9
// and 7z drive it with different range coders, each passed in as Coder, with
//   std::uint32_t Count(std::uint32_t total);        // the code's place in [0, total)
//   void Take(std::uint32_t low, std::uint32_t size); // the symbol [low, low+size) of that total
//   unsigned Bit(std::uint32_t size0);               // 0 for the first size0 of 1 << 14, else 1
// and an encoder (for tests that make streams no tool here makes), with
//   void Put(std::uint32_t low, std::uint32_t size, std::uint32_t total);
//   void PutBit(std::uint32_t size0, unsigned bit);
// Encoder and decoder move the model in step bit for bit, memory accounting included.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/archive/ppmd/ppmd_memory.h"

namespace ppmd {

// Secondary escape estimation: an adaptive mean of the escape frequencies met in one class
// of contexts.
struct See {
    std::uint16_t summ = 0;
    std::uint8_t shift = 0;
    std::uint8_t count = 0;

    // The escape frequency this class predicts now (the sum decays by it).
    std::uint32_t Mean() {
        const std::uint32_t mean = summ >> shift;
        summ = static_cast<std::uint16_t>(summ - mean);
        return mean + (mean == 0);
    }
    void Update() {
        if (shift < 7 && --count == 0) {
            summ = static_cast<std::uint16_t>(summ * 2);
            count = static_cast<std::uint8_t>(3 << shift++);
        }
    }
};

class Model {
public:
    static constexpr unsigned MinOrder = 2;
    static constexpr unsigned MaxOrder = 64;

    // Takes memoryBytes for the contexts (false when it cannot be had or is out of the format's
    // range) and starts the model afresh with maxOrder (2 to 64).
    bool Start(unsigned maxOrder, std::size_t memoryBytes);
    bool Started() const { return started_; }
    // The next byte (0..255), or -1 when the stream is damaged or holds the end mark (an
    // escape out of the shortest context; EndMark() then says so).
    template <class Coder>
    int Decode(Coder& coder);
    bool EndMark() const { return endMark_; }
    // Codes symbol (0..255), or the end mark for -1, moving the model as Decode does.
    template <class Encoder>
    void Encode(Encoder& encoder, int symbol);

    // How often the memory ran out and the model started afresh since Start.
    unsigned Restarts() const { return restarts_; }

private:
    // A context (12 bytes): its number of symbols, the sum of their frequencies with the
    // escape's, its state table and the context one byte shorter. A context of one symbol
    // holds that state in place of the sum and the table.
    static constexpr std::uint32_t CtxNumStats = 0;
    static constexpr std::uint32_t CtxSummFreq = 2;
    static constexpr std::uint32_t CtxStats = 4;
    static constexpr std::uint32_t CtxSuffix = 8;
    static constexpr std::uint32_t CtxOneState = 2;
    // A state (6 bytes): a symbol, its frequency and the context that follows it (or the place
    // in the text where it was seen, until that context is made).
    static constexpr std::uint32_t StateSize = 6;
    static constexpr unsigned MaxFreq = 124;

    unsigned NumStats(std::uint32_t c) const { return memory_.Word(c + CtxNumStats); }
    void SetNumStats(std::uint32_t c, unsigned n) {
        memory_.SetWord(c + CtxNumStats, static_cast<std::uint16_t>(n));
    }
    unsigned SummFreq(std::uint32_t c) const { return memory_.Word(c + CtxSummFreq); }
    void SetSummFreq(std::uint32_t c, unsigned f) {
        memory_.SetWord(c + CtxSummFreq, static_cast<std::uint16_t>(f));
    }
    std::uint32_t Stats(std::uint32_t c) const { return memory_.Long(c + CtxStats); }
    void SetStats(std::uint32_t c, std::uint32_t s) { memory_.SetLong(c + CtxStats, s); }
    std::uint32_t Suffix(std::uint32_t c) const { return memory_.Long(c + CtxSuffix); }
    void SetSuffix(std::uint32_t c, std::uint32_t s) { memory_.SetLong(c + CtxSuffix, s); }
    static std::uint32_t OneState(std::uint32_t c) { return c + CtxOneState; }

    unsigned Symbol(std::uint32_t s) const { return memory_.Byte(s); }
    unsigned Freq(std::uint32_t s) const { return memory_.Byte(s + 1); }
    void SetFreq(std::uint32_t s, unsigned f) {
        memory_.SetByte(s + 1, static_cast<std::uint8_t>(f));
    }
    std::uint32_t Successor(std::uint32_t s) const { return memory_.Long(s + 2); }
    void SetSuccessor(std::uint32_t s, std::uint32_t c) { memory_.SetLong(s + 2, c); }
    void SetState(std::uint32_t s, unsigned symbol, unsigned freq, std::uint32_t successor) {
        memory_.SetByte(s, static_cast<std::uint8_t>(symbol));
        SetFreq(s, freq);
        SetSuccessor(s, successor);
    }
    // A state's whole content, held aside while the table it sits in is reordered.
    struct HeldState {
        std::uint16_t symbolAndFreq;
        std::uint32_t successor;
    };
    HeldState Hold(std::uint32_t s) const { return {memory_.Word(s), memory_.Long(s + 2)}; }
    void Place(std::uint32_t s, const HeldState& held) {
        memory_.SetWord(s, held.symbolAndFreq);
        memory_.SetLong(s + 2, held.successor);
    }
    void CopyState(std::uint32_t to, std::uint32_t from) { Place(to, Hold(from)); }
    void SwapStates(std::uint32_t a, std::uint32_t b) {
        const HeldState held = Hold(a);
        CopyState(a, b);
        Place(b, held);
    }
    // The state of symbol in a context of more than one symbol, or 0 when it has none.
    std::uint32_t FindState(std::uint32_t context, unsigned symbol) const {
        return FindStateFrom(Stats(context), NumStats(context), symbol);
    }
    // The state of symbol among the count states from first on, or 0 (read in place).
    std::uint32_t FindStateFrom(std::uint32_t first, unsigned count, unsigned symbol) const {
        const std::uint8_t* const table = memory_.Bytes(first);
        const std::uint8_t* const end = table + count * StateSize;
        for (const std::uint8_t* state = table; state != end; state += StateSize)
            if (*state == symbol) return first + static_cast<std::uint32_t>(state - table);
        return 0;
    }
    // The flag the binary and escape estimates take from a symbol: set for 0x40 and above.
    static unsigned HighBits(unsigned symbol) { return symbol >= 0x40 ? 8 : 0; }

    void Restart();
    // The probability of the one symbol of the current binary context (sets HiBitsFlag).
    std::uint16_t& BinaryProbability();
    // The SEE class of the current context once numMasked symbols were escaped from, and the
    // escape frequency it predicts.
    See& EscapeFrequency(unsigned numMasked, std::uint32_t& escape);
    // After a symbol found: as the first state of a context, as a later one, as the symbol of
    // a binary context, and after escapes.
    void FoundFirst();
    void FoundLater();
    void FoundBinary();
    void FoundAfterEscape();
    void NextContext();
    void UpdateModel();
    std::uint32_t CreateSuccessors(bool skip);
    void Rescale();

    // The one symbol of a binary context came: its probability rises. It did not: the
    // probability falls, sets the estimate that a state added beside it starts from, and the
    // symbol is masked for the shorter contexts.
    void BinaryHit(std::uint16_t& probability, std::uint32_t state) {
        probability = static_cast<std::uint16_t>(probability + 128 - ((probability + 32) >> 7));
        foundState_ = state;
    }
    void BinaryMiss(std::uint16_t& probability, std::uint32_t state) {
        static constexpr std::uint8_t ExpEscape[16] = {25, 14, 9, 7, 5, 5, 4, 4,
                                                       4,  3,  3, 3, 2, 2, 2, 2};
        probability = static_cast<std::uint16_t>(probability - ((probability + 32) >> 7));
        initEsc_ = ExpEscape[probability >> 10];
        NewMask();
        Mask(Symbol(state));
        prevSuccess_ = 0;
    }
    // An escape from every state of context up to last (the symbol found before sets the
    // high-bits flag of the escape estimates).
    void EscapedFrom(std::uint32_t context, std::uint32_t last) {
        hiBitsFlag_ = HighBits(Symbol(foundState_));
        NewMask();
        for (std::uint32_t t = Stats(context); t <= last; t += StateSize) Mask(Symbol(t));
    }

    // The symbols escaped from for the current byte: 0 in the mask, the others 0xFF (so that a
    // frequency and its mask sum only the open symbols).
    void NewMask() { mask_.fill(0xFF); }
    bool Masked(unsigned symbol) const { return mask_[symbol] == 0; }
    void Mask(unsigned symbol) { mask_[symbol] = 0; }
    int Damaged() {
        endMark_ = false;
        return -1;
    }

    Memory memory_;
    bool started_ = false;
    bool endMark_ = false;
    unsigned restarts_ = 0;
    unsigned maxOrder_ = 0;
    std::uint32_t minContext_ = 0;
    std::uint32_t maxContext_ = 0;
    std::uint32_t foundState_ = 0;
    unsigned orderFall_ = 0;
    unsigned initEsc_ = 0;
    unsigned prevSuccess_ = 0;
    unsigned hiBitsFlag_ = 0;
    std::int32_t runLength_ = 0;
    std::int32_t initRunLength_ = 0;
    std::array<std::array<See, 16>, 25> see_{};
    See dummySee_{};
    std::array<std::array<std::uint16_t, 64>, 128> binSumm_{};
    std::array<std::uint8_t, 256> mask_{};
};

template <class Coder>
int Model::Decode(Coder& coder) {
    if (!started_) return Damaged();
    std::uint32_t context = minContext_;
    unsigned numMasked;
    if (NumStats(context) != 1) {
        std::uint32_t s = Stats(context);
        const std::uint32_t total = SummFreq(context);
        const std::uint32_t count = coder.Count(total);
        if (count >= total) return Damaged();
        std::uint32_t high = Freq(s);
        if (count < high) {
            coder.Take(0, high);
            foundState_ = s;
            const int symbol = static_cast<int>(Symbol(s));
            FoundFirst();
            return symbol;
        }
        prevSuccess_ = 0;
        const unsigned numStats = NumStats(context);
        for (unsigned i = 1; i < numStats; ++i) {
            s += StateSize;
            const std::uint32_t freq = Freq(s);
            if ((high += freq) > count) {
                coder.Take(high - freq, freq);
                foundState_ = s;
                const int symbol = static_cast<int>(Symbol(s));
                FoundLater();
                return symbol;
            }
        }
        coder.Take(high, total - high);
        EscapedFrom(context, s);
        numMasked = numStats;
    } else {
        std::uint16_t& probability = BinaryProbability();
        const std::uint32_t state = OneState(context);
        if (coder.Bit(probability) == 0) {
            BinaryHit(probability, state);
            const int symbol = static_cast<int>(Symbol(state));
            FoundBinary();
            return symbol;
        }
        BinaryMiss(probability, state);
        numMasked = 1;
    }
    // Escapes to ever shorter contexts; each has more symbols than were masked, so the chain
    // (at most the model's order long) is climbed once.
    for (unsigned climbs = 0;;) {
        do {
            ++orderFall_;
            context = Suffix(context);
            if (context == 0) {
                endMark_ = true;
                return -1;
            }
            if (++climbs > maxOrder_ + 1) return Damaged();
        } while (NumStats(context) == numMasked);
        minContext_ = context;
        const unsigned numStats = NumStats(context);
        if (numStats < numMasked || numStats > 256) return Damaged();
        // Summed without a branch on the mask (which symbols were masked is as good as
        // random), then walked again only for the symbol found. The walks read the table's
        // bytes in place: they are the model's hottest loops.
        std::uint32_t high = 0;
        unsigned open = 0;  // 0xFF for each open symbol
        const std::uint32_t first = Stats(context);
        const std::uint8_t* const table = memory_.Bytes(first);
        const std::uint8_t* const tableEnd = table + numStats * StateSize;
        for (const std::uint8_t* state = table; state != tableEnd; state += StateSize) {
            const unsigned mask = mask_[state[0]];
            high += state[1] & mask;
            open += mask;
        }
        if (open != 0xFF * (numStats - numMasked)) return Damaged();
        std::uint32_t escape;
        See& see = EscapeFrequency(numMasked, escape);
        const std::uint32_t total = high + escape;
        const std::uint32_t count = coder.Count(total);
        if (count >= total) return Damaged();
        if (count < high) {
            std::uint32_t low = 0;
            const std::uint8_t* state = table;
            for (;; state += StateSize) {
                const std::uint32_t freq = state[1] & mask_[state[0]];
                if (low + freq > count) break;
                low += freq;
            }
            const std::uint32_t s = first + static_cast<std::uint32_t>(state - table);
            coder.Take(low, Freq(s));
            see.Update();
            foundState_ = s;
            const int symbol = static_cast<int>(Symbol(s));
            FoundAfterEscape();
            return symbol;
        }
        coder.Take(high, total - high);
        see.summ = static_cast<std::uint16_t>(see.summ + total);
        for (const std::uint8_t* state = table; state != tableEnd; state += StateSize)
            Mask(state[0]);
        numMasked = numStats;
    }
}

template <class Encoder>
void Model::Encode(Encoder& encoder, int symbol) {
    if (!started_) return;
    std::uint32_t context = minContext_;
    if (NumStats(context) != 1) {
        std::uint32_t s = Stats(context);
        const std::uint32_t total = SummFreq(context);
        if (static_cast<int>(Symbol(s)) == symbol) {
            encoder.Put(0, Freq(s), total);
            foundState_ = s;
            FoundFirst();
            return;
        }
        prevSuccess_ = 0;
        std::uint32_t low = Freq(s);
        const unsigned numStats = NumStats(context);
        for (unsigned i = 1; i < numStats; ++i) {
            s += StateSize;
            if (static_cast<int>(Symbol(s)) == symbol) {
                encoder.Put(low, Freq(s), total);
                foundState_ = s;
                FoundLater();
                return;
            }
            low += Freq(s);
        }
        EscapedFrom(context, s);
        encoder.Put(low, total - low, total);
    } else {
        std::uint16_t& probability = BinaryProbability();
        const std::uint32_t state = OneState(context);
        if (static_cast<int>(Symbol(state)) == symbol) {
            encoder.PutBit(probability, 0);
            BinaryHit(probability, state);
            FoundBinary();
            return;
        }
        encoder.PutBit(probability, 1);
        BinaryMiss(probability, state);
    }
    for (;;) {
        const unsigned numMasked = NumStats(context);
        do {
            ++orderFall_;
            context = Suffix(context);
            if (context == 0) return;
        } while (NumStats(context) == numMasked);
        minContext_ = context;
        std::uint32_t escape;
        See& see = EscapeFrequency(numMasked, escape);
        const unsigned numStats = NumStats(context);
        std::uint32_t low = 0;
        std::uint32_t foundAt = 0;
        std::uint32_t sum = 0;
        std::uint32_t s = Stats(context);
        for (unsigned i = 0; i < numStats; ++i, s += StateSize) {
            const unsigned current = Symbol(s);
            if (Masked(current)) continue;
            if (static_cast<int>(current) == symbol) {
                foundAt = s;
                low = sum;
            }
            sum += Freq(s);
            Mask(current);
        }
        if (foundAt != 0) {
            encoder.Put(low, Freq(foundAt), sum + escape);
            see.Update();
            foundState_ = foundAt;
            FoundAfterEscape();
            return;
        }
        encoder.Put(sum, escape, sum + escape);
        see.summ = static_cast<std::uint16_t>(see.summ + sum + escape);
    }
}

}  // namespace ppmd
