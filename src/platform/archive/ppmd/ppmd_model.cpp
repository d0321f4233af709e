#include "platform/archive/ppmd/ppmd_model.h"

#include <algorithm>

namespace ppmd {

namespace {

// The SEE row of a context by its number of unmasked symbols: 0, 1, 2, then rows of ever more
// counts (3 once, 4 twice, 5 three times, ...), 25 rows in all.
constexpr std::array<std::uint8_t, 256> MakeNumStatsToSee() {
    std::array<std::uint8_t, 256> rows{};
    unsigned i = 0;
    for (; i < 3; ++i) rows[i] = static_cast<std::uint8_t>(i);
    for (unsigned row = 3, left = 1; i < 256; ++i) {
        rows[i] = static_cast<std::uint8_t>(row);
        if (--left == 0) left = ++row - 2;
    }
    return rows;
}
constexpr std::array<std::uint8_t, 256> NumStatsToSee = MakeNumStatsToSee();

// The binary probabilities' column by the number of symbols of the context one shorter.
constexpr std::array<std::uint8_t, 256> MakeNumStatsToBinary() {
    std::array<std::uint8_t, 256> columns{};
    for (unsigned i = 0; i < 256; ++i)
        columns[i] = static_cast<std::uint8_t>(i == 0 ? 0 : i == 1 ? 2 : i < 11 ? 4 : 6);
    return columns;
}
constexpr std::array<std::uint8_t, 256> NumStatsToBinary = MakeNumStatsToBinary();

// The escape estimates a binary context starts from, by column.
constexpr std::array<std::uint16_t, 8> InitialBinaryEscapes = {0x3CDD, 0x1F3F, 0x59BF, 0x48F3,
                                                               0x64A1, 0x5ABC, 0x6632, 0x6051};

constexpr std::uint32_t BinScale = 1 << 14;
using BinaryTable = std::array<std::array<std::uint16_t, 64>, 128>;

// The binary contexts' probabilities as every start and restart has them: by the frequency
// (row) and the column's escape estimate, repeated for each eighth of the columns.
constexpr BinaryTable MakeInitialBinary() {
    BinaryTable table{};
    for (unsigned i = 0; i < 128; ++i)
        for (unsigned k = 0; k < 8; ++k)
            for (unsigned m = 0; m < 64; m += 8)
                table[i][k + m] =
                    static_cast<std::uint16_t>(BinScale - InitialBinaryEscapes[k] / (i + 2));
    return table;
}
constexpr BinaryTable InitialBinary = MakeInitialBinary();

}  // namespace

bool Model::Start(unsigned maxOrder, std::size_t memoryBytes) {
    started_ = false;
    if (maxOrder < MinOrder || maxOrder > MaxOrder) return false;
    if (!memory_.Reserve(memoryBytes)) return false;
    maxOrder_ = maxOrder;
    restarts_ = 0;
    endMark_ = false;
    hiBitsFlag_ = 0;
    initEsc_ = 0;
    dummySee_ = See{0, 7, 64};
    Restart();
    started_ = true;
    return true;
}

void Model::Restart() {
    memory_.Restart();
    orderFall_ = maxOrder_;
    runLength_ = initRunLength_ = -static_cast<std::int32_t>(std::min(maxOrder_, 12u)) - 1;
    prevSuccess_ = 0;

    // The order-0 context: every byte once. The heap is never too small for it.
    minContext_ = maxContext_ = memory_.AllocContext();
    SetSuffix(minContext_, 0);
    SetNumStats(minContext_, 256);
    SetSummFreq(minContext_, 256 + 1);
    const std::uint32_t stats = memory_.AllocUnits(256 / 2);
    SetStats(minContext_, stats);
    foundState_ = stats;
    for (unsigned i = 0; i < 256; ++i) SetState(stats + i * StateSize, i, 1, 0);

    binSumm_ = InitialBinary;
    for (unsigned i = 0; i < see_.size(); ++i)
        for (See& see : see_[i]) see = See{static_cast<std::uint16_t>((5 * i + 10) << 3), 3, 4};
}

std::uint16_t& Model::BinaryProbability() {
    const std::uint32_t state = OneState(minContext_);
    hiBitsFlag_ = HighBits(Symbol(foundState_));
    // A binary context's frequency stays within 1..128 and every context but the order-0 one
    // has a shorter one; the masks only keep a broken model inside the table.
    const unsigned row = (Freq(state) - 1) & 127;
    const unsigned column =
        prevSuccess_ + NumStatsToBinary[(NumStats(Suffix(minContext_)) - 1) & 255] + hiBitsFlag_ +
        2 * HighBits(Symbol(state)) + ((static_cast<std::uint32_t>(runLength_) >> 26) & 0x20);
    return binSumm_[row][column];
}

See& Model::EscapeFrequency(unsigned numMasked, std::uint32_t& escape) {
    const unsigned numStats = NumStats(minContext_);
    if (numStats == 256) {
        escape = 1;
        return dummySee_;
    }
    const unsigned nonMasked = numStats - numMasked;
    // The difference is taken unsigned: a shorter context that lost symbols to rescaling
    // counts as having many more.
    const unsigned column =
        (nonMasked < static_cast<unsigned>(NumStats(Suffix(minContext_))) - numStats) +
        2 * (SummFreq(minContext_) < 11 * numStats) + 4 * (numMasked > nonMasked) + hiBitsFlag_;
    See& see = see_[NumStatsToSee[(nonMasked - 1) & 255]][column];
    escape = see.Mean();
    return see;
}

void Model::FoundFirst() {
    prevSuccess_ = 2 * Freq(foundState_) > SummFreq(minContext_);
    runLength_ += static_cast<std::int32_t>(prevSuccess_);
    SetSummFreq(minContext_, SummFreq(minContext_) + 4);
    SetFreq(foundState_, Freq(foundState_) + 4);
    if (Freq(foundState_) > MaxFreq) Rescale();
    NextContext();
}

void Model::FoundLater() {
    std::uint32_t s = foundState_;
    SetFreq(s, Freq(s) + 4);
    SetSummFreq(minContext_, SummFreq(minContext_) + 4);
    if (Freq(s) > Freq(s - StateSize)) {
        SwapStates(s, s - StateSize);
        foundState_ = s -= StateSize;
        if (Freq(s) > MaxFreq) Rescale();
    }
    NextContext();
}

void Model::FoundBinary() {
    SetFreq(foundState_, Freq(foundState_) + (Freq(foundState_) < 128));
    prevSuccess_ = 1;
    ++runLength_;
    NextContext();
}

void Model::FoundAfterEscape() {
    SetFreq(foundState_, Freq(foundState_) + 4);
    SetSummFreq(minContext_, SummFreq(minContext_) + 4);
    if (Freq(foundState_) > MaxFreq) Rescale();
    runLength_ = initRunLength_;
    UpdateModel();
}

void Model::NextContext() {
    const std::uint32_t next = Successor(foundState_);
    if (orderFall_ == 0 && next > memory_.Text()) {
        minContext_ = maxContext_ = next;
    } else {
        UpdateModel();
    }
}

// The frequencies halved (those of a context that follows the longest one kept above zero),
// the states sorted by frequency again, states that fell to zero given up.
void Model::Rescale() {
    const std::uint32_t context = minContext_;
    const std::uint32_t stats = Stats(context);
    const unsigned numStats = NumStats(context);

    std::uint32_t s = foundState_;
    if (s != stats) {
        const HeldState held = Hold(s);
        for (; s != stats; s -= StateSize) CopyState(s, s - StateSize);
        Place(s, held);
    }
    std::uint32_t escape = SummFreq(context) - Freq(s);
    const unsigned adder = orderFall_ != 0;
    SetFreq(s, (Freq(s) + 4 + adder) >> 1);
    std::uint32_t sum = Freq(s);
    for (unsigned i = 1; i < numStats; ++i) {
        s += StateSize;
        escape -= Freq(s);
        SetFreq(s, (Freq(s) + adder) >> 1);
        sum += Freq(s);
        if (Freq(s) > Freq(s - StateSize)) {
            const HeldState held = Hold(s);
            const unsigned freq = Freq(s);
            std::uint32_t t = s;
            do {
                CopyState(t, t - StateSize);
                t -= StateSize;
            } while (t != stats && freq > Freq(t - StateSize));
            Place(t, held);
        }
    }

    if (Freq(s) == 0) {
        unsigned zeros = 0;
        do {
            ++zeros;
            s -= StateSize;
        } while (Freq(s) == 0);
        escape += zeros;
        const unsigned left = numStats - zeros;
        SetNumStats(context, left);
        if (left == 1) {
            const std::uint32_t successor = Successor(stats);
            const unsigned symbol = Symbol(stats);
            unsigned freq = Freq(stats);
            do {
                freq -= freq >> 1;
                escape >>= 1;
            } while (escape > 1);
            memory_.FreeUnits(stats, (numStats + 1) >> 1);
            const std::uint32_t one = OneState(context);
            SetState(one, symbol, freq, successor);
            foundState_ = one;
            return;
        }
        const unsigned oldUnits = (numStats + 1) >> 1;
        const unsigned newUnits = (left + 1) >> 1;
        if (oldUnits != newUnits) SetStats(context, memory_.ShrinkUnits(stats, oldUnits, newUnits));
    }
    SetSummFreq(context, sum + escape - (escape >> 1));
    foundState_ = Stats(context);
}

// The contexts one byte longer than those the found symbol was just coded in, made down from
// the first shorter context that already has one; 0 when the heap is full.
std::uint32_t Model::CreateSuccessors(bool skip) {
    std::uint32_t context = minContext_;
    const std::uint32_t upBranch = Successor(foundState_);
    const unsigned symbol = Symbol(foundState_);
    std::array<std::uint32_t, MaxOrder> states;
    unsigned count = 0;
    if (!skip) states[count++] = foundState_;

    while (Suffix(context) != 0) {
        context = Suffix(context);
        const std::uint32_t s =
            NumStats(context) != 1 ? FindState(context, symbol) : OneState(context);
        if (s == 0) return 0;
        const std::uint32_t successor = Successor(s);
        if (successor != upBranch) {
            context = successor;
            if (count == 0) return context;
            break;
        }
        if (count == states.size()) return 0;
        states[count++] = s;
    }
    // The branch points into the text (never 0 here: a symbol of a longest context always has
    // a place in the text or a context).
    if (count == 0) return context;
    if (upBranch == 0 || upBranch >= memory_.UnitsStart()) return 0;

    const unsigned upSymbol = memory_.Byte(upBranch);
    unsigned upFreq;
    if (NumStats(context) == 1) {
        upFreq = Freq(OneState(context));
    } else {
        const std::uint32_t s = FindState(context, upSymbol);
        if (s == 0) return 0;
        const std::uint32_t cf = Freq(s) - 1;
        const std::uint32_t s0 = SummFreq(context) - NumStats(context) - cf;
        upFreq = 1 + (2 * cf <= s0 ? (5 * cf > s0)
                                   : (2 * cf + 3 * s0 - 1) / (2 * std::max<std::uint32_t>(s0, 1)));
    }

    do {
        const std::uint32_t child = memory_.AllocContext();
        if (child == 0) return 0;
        SetNumStats(child, 1);
        SetState(OneState(child), upSymbol, upFreq, upBranch + 1);
        SetSuffix(child, context);
        SetSuccessor(states[--count], child);
        context = child;
    } while (count != 0);
    return context;
}

// After a symbol was coded: the model learns it. Its state in the context one shorter gains
// frequency, the contexts it was escaped from (from the longest down to the one it was found
// in) take it as a new state, and the context to predict the next byte from is its successor,
// made now when it is still a place in the text. The heap running out restarts the model.
void Model::UpdateModel() {
    const std::uint32_t found = foundState_;
    const unsigned symbol = Symbol(found);
    std::uint32_t foundSuccessor = Successor(found);
    const auto restart = [this] {
        ++restarts_;
        Restart();
    };

    if (Freq(found) < MaxFreq / 4 && Suffix(minContext_) != 0) {
        // The symbol's state in the context one shorter gains a little, moving ahead of the
        // state before it when it now outweighs it; a shorter context without the symbol is a
        // damaged model's.
        const std::uint32_t shorter = Suffix(minContext_);
        if (NumStats(shorter) == 1) {
            const std::uint32_t s = OneState(shorter);
            if (Freq(s) < 32) SetFreq(s, Freq(s) + 1);
        } else {
            std::uint32_t s = Stats(shorter);
            if (Symbol(s) != symbol) {
                s = FindStateFrom(s + StateSize, NumStats(shorter) - 1, symbol);
                if (s == 0) return restart();
                if (Freq(s) >= Freq(s - StateSize)) {
                    SwapStates(s, s - StateSize);
                    s -= StateSize;
                }
            }
            if (Freq(s) < MaxFreq - 9) {
                SetFreq(s, Freq(s) + 2);
                SetSummFreq(shorter, SummFreq(shorter) + 2);
            }
        }
    }

    if (orderFall_ == 0) {
        const std::uint32_t context = CreateSuccessors(true);
        if (context == 0) return restart();
        minContext_ = maxContext_ = context;
        SetSuccessor(foundState_, context);
        return;
    }

    if (!memory_.AppendText(static_cast<std::uint8_t>(symbol))) return restart();
    std::uint32_t successor = memory_.Text();
    if (foundSuccessor != 0) {
        if (foundSuccessor <= successor) {
            foundSuccessor = CreateSuccessors(false);
            if (foundSuccessor == 0) return restart();
        }
        if (--orderFall_ == 0) {
            successor = foundSuccessor;
            if (maxContext_ != minContext_) memory_.DropTextByte();
        }
    } else {
        SetSuccessor(foundState_, successor);
        foundSuccessor = minContext_;
    }

    // Each context from the longest down to (not including) the one the symbol was found in
    // gets a state for it, leading to successor, with a frequency guessed from how the symbol
    // fares in the context it was found in against how often this context escaped.
    const unsigned foundNumStats = NumStats(minContext_);
    const std::uint32_t foundFreq = Freq(foundState_);
    // The found context's frequencies apart from the found symbol's, less one a state.
    const std::uint32_t others = SummFreq(minContext_) - foundNumStats - (foundFreq - 1);
    unsigned steps = 0;
    for (std::uint32_t c = maxContext_; c != minContext_; c = Suffix(c)) {
        if (c == 0 || ++steps > maxOrder_) return restart();
        const unsigned numStats = NumStats(c);
        if (numStats != 1) {
            // A unit holds two states: an even count fills the table's last unit.
            if ((numStats & 1) == 0) {
                const std::uint32_t grown = memory_.ExpandUnits(Stats(c), numStats >> 1);
                if (grown == 0) return restart();
                SetStats(c, grown);
            }
            const unsigned summ = SummFreq(c);
            SetSummFreq(c, summ + (2 * numStats < foundNumStats) +
                               2 * ((4 * numStats <= foundNumStats) & (summ <= 8 * numStats)));
        } else {
            // A binary context becomes a table of its one state and the new one.
            const std::uint32_t s = memory_.AllocUnits(1);
            if (s == 0) return restart();
            CopyState(s, OneState(c));
            SetStats(c, s);
            const unsigned freq = Freq(s) < MaxFreq / 4 - 1 ? Freq(s) * 2 : MaxFreq - 4;
            SetFreq(s, freq);
            SetSummFreq(c, freq + initEsc_ + (foundNumStats > 3));
        }
        std::uint32_t freq = 2 * foundFreq * (SummFreq(c) + 6);
        const std::uint32_t total = others + SummFreq(c);
        if (freq < 6 * total) {
            freq = 1 + (freq > total) + (freq >= 4 * total);
            SetSummFreq(c, SummFreq(c) + 3);
        } else {
            freq = 4 + (freq >= 9 * total) + (freq >= 12 * total) + (freq >= 15 * total);
            SetSummFreq(c, SummFreq(c) + freq);
        }
        SetState(Stats(c) + numStats * StateSize, symbol, freq, successor);
        SetNumStats(c, numStats + 1);
    }
    maxContext_ = minContext_ = foundSuccessor;
}

}  // namespace ppmd
