// PPMd variant H as 7z uses it: a context model over the last symbols up to a maximum order,
// each context linked to its suffix one symbol shorter, with the statistics of the symbols that
// followed it. A symbol is coded in the longest context that has seen it, escaping to the
// suffixes (with the symbols already excluded) until one has; contexts with a single symbol code
// a bit with an adaptive probability, escapes are estimated from secondary statistics (SEE). The
// decoder rebuilds the encoder's model symbol by symbol and starts it afresh when its memory is
// used up, as the encoder did.
#pragma once

#include "standins/archive/ppmd_heap.h"
#include "standins/archive/ppmd_range_decoder.h"

#include <array>
#include <cstdint>

namespace standins::archive {

class PpmdModel
{
public:
    static constexpr unsigned kMinOrder = 2, kMaxOrder = 64;
    static constexpr int kEndMark = -1, kDataError = -2;

    // Throws std::bad_alloc when the memory cannot be had. A provisional model behaves as one
    // with more memory would until it throws PpmdHeap::OutOfRoom.
    PpmdModel(unsigned maxOrder, std::uint32_t memorySize, bool provisional = false);

    // The next symbol, kEndMark for the encoder's end mark or kDataError for damaged data.
    int DecodeSymbol(PpmdRangeDecoder& decoder);

private:
    // Secondary escape estimation: the mean escape count of contexts alike.
    struct See
    {
        std::uint16_t summ;
        std::uint8_t shift;
        std::uint8_t count;

        void Update()
        {
            if (shift < kPeriodBits && --count == 0) {
                summ = static_cast<std::uint16_t>(summ * 2);
                count = static_cast<std::uint8_t>(3 << shift++);
            }
        }
    };
    static constexpr unsigned kPeriodBits = 7;
    static constexpr unsigned kMaxFreq = 124;
    static constexpr std::uint32_t kStateSize = 6;

    // A state (6 bytes): the symbol, its frequency and the context that follows it (or, before
    // that context exists, the place in the text where it was seen).
    std::uint8_t& Symbol(std::uint32_t state) { return m_heap.Byte(state); }
    std::uint8_t& Freq(std::uint32_t state) { return m_heap.Byte(state + 1); }
    std::uint32_t Successor(std::uint32_t state) const { return m_heap.Load32(state + 2); }
    void SetSuccessor(std::uint32_t state, std::uint32_t to) { m_heap.Store32(state + 2, to); }
    void CopyState(std::uint32_t to, std::uint32_t from)
    {
        std::memmove(m_heap.At(to), m_heap.At(from), kStateSize);
    }
    void SwapStates(std::uint32_t a, std::uint32_t b);

    // A context (12 bytes): the number of its symbols, their total frequency, where their
    // states are and its suffix. A context of one symbol holds its state in place of the total
    // and the states' place.
    unsigned NumStats(std::uint32_t context) const { return m_heap.Load16(context); }
    void SetNumStats(std::uint32_t context, unsigned count)
    {
        m_heap.Store16(context, static_cast<std::uint16_t>(count));
    }
    unsigned SummFreq(std::uint32_t context) const { return m_heap.Load16(context + 2); }
    void SetSummFreq(std::uint32_t context, unsigned sum)
    {
        m_heap.Store16(context + 2, static_cast<std::uint16_t>(sum));
    }
    std::uint32_t Stats(std::uint32_t context) const { return m_heap.Load32(context + 4); }
    void SetStats(std::uint32_t context, std::uint32_t stats)
    {
        m_heap.Store32(context + 4, stats);
    }
    std::uint32_t Suffix(std::uint32_t context) const { return m_heap.Load32(context + 8); }
    void SetSuffix(std::uint32_t context, std::uint32_t suffix)
    {
        m_heap.Store32(context + 8, suffix);
    }
    static std::uint32_t OneState(std::uint32_t context) { return context + 2; }

    void Restart();
    std::uint16_t& BinarySumm();
    See& EscapeFreq(unsigned masked, std::uint32_t& escape);
    void UpdateFirst();
    void UpdateOther();
    void UpdateAfterEscape();
    void UpdateBinary();
    void NextContext();
    void UpdateModel();
    std::uint32_t CreateSuccessors(bool skip);
    void Rescale();

    PpmdHeap m_heap;
    unsigned m_maxOrder;
    std::uint32_t m_minContext = 0, m_maxContext = 0, m_foundState = 0;
    unsigned m_orderFall = 0, m_initEsc = 0, m_prevSuccess = 0, m_hiBitsFlag = 0;
    std::int32_t m_runLength = 0, m_initRunLength = 0;
    std::array<std::uint8_t, 256> m_ns2Index{}, m_ns2BinaryIndex{}, m_hiBits{};
    std::array<std::array<See, 16>, 25> m_see{};
    See m_dummySee{};
    std::array<std::array<std::uint16_t, 64>, 128> m_binSumm{};
};

}  // namespace standins::archive
