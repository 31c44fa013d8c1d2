/*
 * Decodes PPMd symbols one at a time from a range decoder, with every context and symbol state
 * held as an offset into a PpmdHeap. DecodeSymbol codes first within m_minContext, through one
 * adaptive probability when the context holds a single symbol. On an escape it walks the suffix
 * links, masks the symbols already tried, and takes the escape estimate from an adaptive See
 * entry. After a symbol is found, an update method for that case raises its frequency and then
 * either moves to the next context or calls UpdateModel. Restart empties the heap and rebuilds the
 * order-0 context with all 256 symbols.
 */
#include "standins/archive/ppmd_model.h"

#include <algorithm>

namespace standins::archive {
namespace {

// Binary probabilities are scaled to 2^14, so 16384 stands for certainty.
constexpr unsigned kIntBits = 7;
constexpr unsigned kBinScaleBits = kIntBits + 7;
// The starting escape probabilities of contexts with one symbol, by how often it was seen.
constexpr std::uint16_t kInitBinEsc[8] = {0x3CDD, 0x1F3F, 0x59BF, 0x48F3,
                                          0x64A1, 0x5ABC, 0x6632, 0x6051};
// The escape count a new second symbol starts with, by the escape probability it came after.
constexpr std::uint8_t kExpEscape[16] = {25, 14, 9, 7, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 2};

// A binary context's probability moves by its mean over an adaptation period of 2^7 symbols.
constexpr unsigned kBinaryPeriodBits = 7;
// The mean is rounded: a probability of 8594 gives (8594 + 32) >> 7 = 67.
unsigned Mean(unsigned probability)
{
    return (probability + (1u << (kBinaryPeriodBits - 2))) >> kBinaryPeriodBits;
}

}  // namespace

PpmdModel::PpmdModel(unsigned maxOrder, std::uint32_t memorySize, bool provisional)
    : m_heap(memorySize, provisional), m_maxOrder(maxOrder)
{
    // The SEE row by the number of symbols left: one each up to 3, then ever wider groups.
    for (unsigned i = 0; i < 3; ++i)
        m_ns2Index[i] = static_cast<std::uint8_t>(i);
    // Each row covers one more count than the one before: 3 gets row 3, 4 and 5 get row 4, 6 to 8
    // get row 5, 9 to 12 get row 6, and so on.
    for (unsigned i = 3, row = 3, left = 1; i < 256; ++i) {
        m_ns2Index[i] = static_cast<std::uint8_t>(row);
        if (--left == 0)
            left = ++row - 2;
    }
    for (unsigned i = 0; i < 256; ++i) {
        // The index is a suffix's symbol count less one. One symbol gives 0, two give 2, three to
        // eleven give 4 and more give 6; the values are doubled so they land on even columns.
        m_ns2BinaryIndex[i] = static_cast<std::uint8_t>(2 * (i == 0   ? 0
                                                             : i == 1 ? 1
                                                             : i < 11 ? 2
                                                                      : 3));
        // Symbols 0x40 and above get 8, which is used as a column offset in both the binary table
        // and the escape table.
        m_hiBits[i] = i >= 0x40 ? 8 : 0;
    }
    // This entry stands in for a See entry in contexts that hold all 256 symbols; EscapeFreq hands
    // it out with an escape of 1.
    m_dummySee = {0, kPeriodBits, 64};
    Restart();
}

void PpmdModel::Restart()
{
    m_heap.Reset();
    m_orderFall = m_maxOrder;
    // The run starts negative at -(min(maxOrder, 12)) - 1, e.g. -7 for order 6; while it is
    // negative, BinarySumm adds 0x20 to its column.
    m_runLength = m_initRunLength = -static_cast<std::int32_t>(std::min(m_maxOrder, 12u)) - 1;
    m_prevSuccess = 0;

    // The order-0 context with every symbol seen once.
    m_minContext = m_maxContext = m_heap.AllocContext();
    SetSuffix(m_minContext, 0);
    SetNumStats(m_minContext, 256);
    SetSummFreq(m_minContext, 256 + 1);
    // 256 states fill 128 units, two states to a unit; m_foundState points at the first of them.
    m_foundState = m_heap.AllocUnits(PpmdHeap::IndexOf(256 / 2));
    SetStats(m_minContext, m_foundState);
    for (unsigned i = 0; i < 256; ++i) {
        const std::uint32_t state = m_foundState + i * kStateSize;
        Symbol(state) = static_cast<std::uint8_t>(i);
        Freq(state) = 1;
        SetSuccessor(state, 0);
    }

    for (unsigned i = 0; i < m_binSumm.size(); ++i) {
        for (unsigned k = 0; k < 8; ++k) {
            // Example: row 0 with k 0 gives 16384 - 15581 / 2 = 8594. Each of the 8 values repeats
            // every 8 columns across all 64.
            const auto value =
                static_cast<std::uint16_t>((1u << kBinScaleBits) - kInitBinEsc[k] / (i + 2));
            for (unsigned m = 0; m < 64; m += 8)
                m_binSumm[i][k + m] = value;
        }
    }
    for (unsigned i = 0; i < m_see.size(); ++i) {
        // Each entry's first estimate, summ >> shift, is 5i + 10: 10 for row 0 and 15 for row 1.
        for (See& see : m_see[i])
            see = {static_cast<std::uint16_t>((5 * i + 10) << (kPeriodBits - 4)), kPeriodBits - 4,
                   4};
    }
}

void PpmdModel::SwapStates(std::uint32_t a, std::uint32_t b)
{
    std::uint8_t buffer[kStateSize];
    std::memcpy(buffer, m_heap.At(a), kStateSize);
    std::memcpy(m_heap.At(a), m_heap.At(b), kStateSize);
    std::memcpy(m_heap.At(b), buffer, kStateSize);
}

// The row is the lone symbol's frequency less one. The column adds m_prevSuccess, the suffix's
// size class, the last found symbol's high-bit flag, twice this symbol's flag, and 0x20 while
// m_runLength is negative. It also sets m_hiBitsFlag, which EscapeFreq reads after an escape.
std::uint16_t& PpmdModel::BinarySumm()
{
    const std::uint32_t state = OneState(m_minContext);
    m_hiBitsFlag = m_hiBits[Symbol(m_foundState)];
    return m_binSumm[Freq(state) - 1u][m_prevSuccess +
                                       m_ns2BinaryIndex[NumStats(Suffix(m_minContext)) - 1u] +
                                       m_hiBitsFlag + 2u * m_hiBits[Symbol(state)] +
                                       static_cast<unsigned>((m_runLength >> 26) & 0x20)];
}

PpmdModel::See& PpmdModel::EscapeFreq(unsigned masked, std::uint32_t& escape)
{
    const unsigned numStats = NumStats(m_minContext);
    // A context holding all 256 symbols gets a fixed escape of 1 and the dummy entry, so its
    // updates touch no real entry.
    if (numStats == 256) {
        escape = 1;
        return m_dummySee;
    }
    // Column parts: 1 when fewer unmasked symbols remain than the suffix adds, 2 when the
    // context's total is below 11 per symbol, 4 when more symbols are masked than not, plus the
    // high-bit flag.
    const unsigned nonMasked = numStats - masked;
    See& see =
        m_see[m_ns2Index[nonMasked - 1]][(nonMasked < NumStats(Suffix(m_minContext)) - numStats) +
                                         2u * (SummFreq(m_minContext) < 11 * numStats) +
                                         4u * (masked > nonMasked) + m_hiBitsFlag];
    // Reading an entry also decays it by its mean; the caller adds the total back on an escape or
    // calls Update on a hit.
    const unsigned mean = see.summ >> see.shift;
    see.summ = static_cast<std::uint16_t>(see.summ - mean);
    // The escape is never 0, so total always exceeds high and an escape can always be coded.
    escape = mean + (mean == 0);
    return see;
}

int PpmdModel::DecodeSymbol(PpmdRangeDecoder& decoder)
{
    // 0xFF for the symbols a suffix may still code, 0 for those of the contexts escaped from:
    // a mask on each frequency, so that the scans below do not branch on it. Set on escape.
    std::array<std::uint8_t, 256> open;
    if (NumStats(m_minContext) != 1) {
        std::uint32_t state = Stats(m_minContext);
        const unsigned total = SummFreq(m_minContext);
        // Valid data gives a count below total; a count at or above total is checked only after
        // the scan fails, and is treated as damage.
        const std::uint32_t count = decoder.Threshold(total);
        std::uint32_t high = Freq(state);
        if (count < high) {
            decoder.Decode(0, high);
            m_foundState = state;
            const std::uint8_t symbol = Symbol(state);
            UpdateFirst();
            return symbol;
        }
        m_prevSuccess = 0;
        for (unsigned i = NumStats(m_minContext) - 1; i != 0; --i) {
            state += kStateSize;
            high += Freq(state);
            if (high > count) {
                decoder.Decode(high - Freq(state), Freq(state));
                m_foundState = state;
                const std::uint8_t symbol = Symbol(state);
                UpdateOther();
                return symbol;
            }
        }
        if (count >= total)
            return kDataError;
        // m_foundState still holds the previous symbol here, so the flag belongs to that symbol.
        m_hiBitsFlag = m_hiBits[Symbol(m_foundState)];
        decoder.Decode(high, total - high);
        open.fill(0xFF);
        // state is now the last state, so this masks every symbol of the context being escaped
        // from.
        for (std::uint32_t s = Stats(m_minContext); s <= state; s += kStateSize)
            open[Symbol(s)] = 0;
    } else {
        std::uint16_t& probability = BinarySumm();
        // Bit 0 means the lone symbol. Example: 8594 has a mean of 67 and becomes 8594 + 128 - 67
        // = 8655.
        if (decoder.DecodeBit(probability, kBinScaleBits) == 0) {
            probability =
                static_cast<std::uint16_t>(probability + (1u << kIntBits) - Mean(probability));
            m_foundState = OneState(m_minContext);
            const std::uint8_t symbol = Symbol(m_foundState);
            UpdateBinary();
            return symbol;
        }
        probability = static_cast<std::uint16_t>(probability - Mean(probability));
        // The 14-bit probability shifted right by 10 gives 0 to 15, which picks the escape count
        // the next new symbol here starts with.
        m_initEsc = kExpEscape[probability >> 10];
        open.fill(0xFF);
        open[Symbol(OneState(m_minContext))] = 0;
        m_prevSuccess = 0;
    }

    for (;;) {
        const unsigned numMasked = NumStats(m_minContext);
        // Each suffix is expected to hold at least the symbols already masked. A suffix with the
        // same count has none to offer and is passed over; one with fewer is damage.
        do {
            ++m_orderFall;
            // Escaping out of the order-0 context, which has no suffix, is how the end of the data
            // is coded.
            if (Suffix(m_minContext) == 0)
                return kEndMark;
            m_minContext = Suffix(m_minContext);
        } while (NumStats(m_minContext) == numMasked);
        const unsigned numStats = NumStats(m_minContext);
        if (numStats < numMasked || numStats > 256)
            return kDataError;
        const std::uint32_t stats = Stats(m_minContext);
        const std::uint32_t end = stats + numStats * kStateSize;

        // The frequencies of the symbols not excluded.
        std::uint32_t high = 0;
        // A masked state's frequency ANDs to 0, e.g. 9 & 0.
        for (std::uint32_t state = stats; state != end; state += kStateSize)
            high += Freq(state) & open[Symbol(state)];

        std::uint32_t escape = 0;
        See& see = EscapeFreq(numMasked, escape);
        const std::uint32_t total = escape + high;
        const std::uint32_t count = decoder.Threshold(total);
        if (count < high) {
            std::uint32_t state = stats;
            high = 0;
            for (;; state += kStateSize) {
                // A masked state adds 0, so it can never be the point where high first passes
                // count.
                high += Freq(state) & open[Symbol(state)];
                if (high > count)
                    break;
            }
            decoder.Decode(high - Freq(state), Freq(state));
            see.Update();
            m_foundState = state;
            const std::uint8_t symbol = Symbol(state);
            UpdateAfterEscape();
            return symbol;
        }
        if (count >= total)
            return kDataError;
        decoder.Decode(high, total - high);
        // An escape raises the entry's estimate by the whole total, and this context's symbols
        // join the mask.
        see.summ = static_cast<std::uint16_t>(see.summ + total);
        for (std::uint32_t state = stats; state != end; state += kStateSize)
            open[Symbol(state)] = 0;
    }
}

// The symbol was the context's most frequent.
void PpmdModel::UpdateFirst()
{
    // The flag is set when the symbol holds more than half the context's total: Freq 60 of
    // SummFreq 100 gives 1.
    m_prevSuccess = 2u * Freq(m_foundState) > SummFreq(m_minContext);
    m_runLength += static_cast<std::int32_t>(m_prevSuccess);
    SetSummFreq(m_minContext, SummFreq(m_minContext) + 4);
    Freq(m_foundState) = static_cast<std::uint8_t>(Freq(m_foundState) + 4);
    if (Freq(m_foundState) > kMaxFreq)
        Rescale();
    NextContext();
}

// The symbol was found further down the context's list: it moves up past a less frequent one.
void PpmdModel::UpdateOther()
{
    const std::uint32_t state = m_foundState;
    Freq(state) = static_cast<std::uint8_t>(Freq(state) + 4);
    SetSummFreq(m_minContext, SummFreq(m_minContext) + 4);
    // Moving a symbol up one place per hit keeps the most frequent symbols first, where
    // DecodeSymbol's first test finds them.
    if (Freq(state) > Freq(state - kStateSize)) {
        SwapStates(state, state - kStateSize);
        // m_foundState follows the swap so that later updates touch the symbol just decoded.
        m_foundState = state - kStateSize;
        if (Freq(m_foundState) > kMaxFreq)
            Rescale();
    }
    NextContext();
}

void PpmdModel::UpdateAfterEscape()
{
    Freq(m_foundState) = static_cast<std::uint8_t>(Freq(m_foundState) + 4);
    SetSummFreq(m_minContext, SummFreq(m_minContext) + 4);
    if (Freq(m_foundState) > kMaxFreq)
        Rescale();
    // Any escape ends the run of binary successes.
    m_runLength = m_initRunLength;
    UpdateModel();
}

void PpmdModel::UpdateBinary()
{
    // The frequency grows by 1 and stops at 128, which keeps BinarySumm's row (Freq less one)
    // below 128.
    Freq(m_foundState) = static_cast<std::uint8_t>(Freq(m_foundState) + (Freq(m_foundState) < 128));
    m_prevSuccess = 1;
    ++m_runLength;
    NextContext();
}

void PpmdModel::NextContext()
{
    // At full order, a successor above the text end is an existing context and the model jumps to
    // it. A successor into the text, or any successor at a lower order, needs UpdateModel to build
    // contexts.
    const std::uint32_t successor = Successor(m_foundState);
    if (m_orderFall == 0 && successor > m_heap.Text())
        m_minContext = m_maxContext = successor;
    else
        UpdateModel();
}

}  // namespace standins::archive
