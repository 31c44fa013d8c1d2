// How the model learns a symbol: new contexts for it, its state added to the contexts that
// escaped to it, and frequencies halved when one grows too large.
#include "standins/archive/archive_error.h"
#include "standins/archive/ppmd_model.h"

namespace standins::archive {
namespace {

// Every call here stands for a model whose links contradict themselves, such as a symbol missing
// from a context that must hold it; such data is reported as damaged rather than followed.
[[noreturn]] void ThrowDamaged()
{
    throw ArchiveError(ErrorCode::DataCorrupt, "packed data is damaged");
}

}  // namespace

// The contexts one symbol longer than those the found symbol's suffixes lead to, down to the
// first suffix that already has one; 0 when memory is used up.
std::uint32_t PpmdModel::CreateSuccessors(bool skip)
{
    // The walk starts at the context where the symbol was found. Its state's successor is still a
    // place in the text, and each suffix state that points to that same place gets a new context.
    std::uint32_t context = m_minContext;
    const std::uint32_t upBranch = Successor(m_foundState);
    const std::uint8_t symbol = Symbol(m_foundState);
    // The found state and one state per suffix, at most kMaxOrder + 1 in all; these states are the
    // ones to link to new contexts.
    std::array<std::uint32_t, kMaxOrder + 1> states;
    unsigned count = 0;
    // With skip the found state itself is left out, because UpdateModel links it to the returned
    // context on its own.
    if (!skip)
        states[count++] = m_foundState;
    while (Suffix(context) != 0) {
        context = Suffix(context);
        std::uint32_t state = OneState(context);
        if (NumStats(context) != 1) {
            state = Stats(context);
            // The suffix must hold the symbol among its NumStats states; running through all of
            // them without a match means damaged data.
            for (unsigned left = NumStats(context); Symbol(state) != symbol; state += kStateSize) {
                if (--left == 0)
                    ThrowDamaged();
            }
        }
        const std::uint32_t successor = Successor(state);
        // A successor other than upBranch is already a real context. It becomes the parent of the
        // new chain, or the result when nothing was collected.
        if (successor != upBranch) {
            context = successor;
            if (count == 0)
                return context;
            break;
        }
        // A chain longer than the model's order can only come from damaged links.
        if (count == states.size())
            ThrowDamaged();
        states[count++] = state;
    }
    // Nothing collected and no suffix left: there is no context to hang new ones on.
    if (count == 0)
        ThrowDamaged();

    // The new contexts' one symbol: the one that followed in the text.
    const std::uint8_t upSymbol = m_heap.Byte(upBranch);
    // The new symbol's start frequency comes from how upSymbol fares in the parent. For example,
    // cf = 10 and s0 = 4 fail 2 * cf <= s0, giving 1 + (20 + 12 - 1) / 8 = 4. With cf = 1 and s0 =
    // 10 it is 1 + (5 > 10) = 1.
    std::uint8_t upFreq;
    if (NumStats(context) == 1) {
        upFreq = Freq(OneState(context));
    } else {
        std::uint32_t state = Stats(context);
        for (unsigned left = NumStats(context); Symbol(state) != upSymbol; state += kStateSize) {
            if (--left == 0)
                ThrowDamaged();
        }
        const std::uint32_t cf = Freq(state) - 1u;
        const std::uint32_t s0 = SummFreq(context) - NumStats(context) - cf;
        // Guards the division below against s0 == 0.
        if (2 * cf > s0 && s0 == 0)
            ThrowDamaged();
        upFreq = static_cast<std::uint8_t>(
            1 + (2 * cf <= s0 ? (5 * cf > s0) : (2 * cf + 3 * s0 - 1) / (2 * s0)));
    }

    // The chain is built from the shortest collected state to the longest. Each child has a single
    // state and its parent as suffix, and it is linked from states[--count], so the last child
    // made is the longest context and the one returned.
    do {
        const std::uint32_t child = m_heap.AllocContext();
        if (child == 0)
            return 0;
        SetNumStats(child, 1);
        const std::uint32_t one = OneState(child);
        Symbol(one) = upSymbol;
        Freq(one) = upFreq;
        // The new state points one byte further into the text, where the symbol after upSymbol
        // lies.
        SetSuccessor(one, upBranch + 1);
        SetSuffix(child, context);
        SetSuccessor(states[--count], child);
        context = child;
    } while (count != 0);
    return context;
}

void PpmdModel::UpdateModel()
{
    const std::uint8_t symbol = Symbol(m_foundState);
    std::uint32_t foundSuccessor = Successor(m_foundState);

    // A rarely seen symbol also counts for a little more in the suffix.
    if (Freq(m_foundState) < kMaxFreq / 4 && Suffix(m_minContext) != 0) {
        const std::uint32_t context = Suffix(m_minContext);
        if (NumStats(context) == 1) {
            const std::uint32_t state = OneState(context);
            if (Freq(state) < 32)
                ++Freq(state);
        } else {
            std::uint32_t state = Stats(context);
            if (Symbol(state) != symbol) {
                unsigned left = NumStats(context);
                do {
                    state += kStateSize;
                    if (--left == 0)
                        ThrowDamaged();
                } while (Symbol(state) != symbol);
                // Moving the symbol up past a predecessor it matches or beats keeps the states
                // roughly in descending frequency.
                if (Freq(state) >= Freq(state - kStateSize)) {
                    SwapStates(state, state - kStateSize);
                    state -= kStateSize;
                }
            }
            if (Freq(state) < kMaxFreq - 9) {
                Freq(state) = static_cast<std::uint8_t>(Freq(state) + 2);
                SetSummFreq(context, SummFreq(context) + 2);
            }
        }
    }

    // An order fall of zero means the symbol was found in the longest context. Successors are
    // built from it directly, and both context pointers move there.
    if (m_orderFall == 0) {
        m_minContext = m_maxContext = CreateSuccessors(true);
        if (m_minContext == 0) {
            Restart();
            return;
        }
        SetSuccessor(m_foundState, m_minContext);
        return;
    }

    // The symbol is written to the text area; a full text area starts the model afresh.
    if (!m_heap.PutText(symbol)) {
        Restart();
        return;
    }
    std::uint32_t successor = m_heap.Text();
    if (foundSuccessor != 0) {
        // Still a place in the text rather than a context.
        if (foundSuccessor <= successor) {
            foundSuccessor = CreateSuccessors(false);
            if (foundSuccessor == 0) {
                Restart();
                return;
            }
        }
        // Once the order fall reaches zero, the new states point straight to the found context
        // instead of the text.
        if (--m_orderFall == 0) {
            successor = foundSuccessor;
            if (m_maxContext != m_minContext)
                m_heap.UnputText();
        }
    } else {
        // No successor yet: the found state points to the text, and the next symbol is coded from
        // the same context.
        SetSuccessor(m_foundState, successor);
        foundSuccessor = m_minContext;
    }

    // The symbol joins each context escaped from, with a frequency guessed from how it fared
    // where it was found.
    const unsigned ns = NumStats(m_minContext);
    // The found context's count of all but its symbol's excess, which scales the new frequencies
    // below.
    const std::uint32_t s0 = SummFreq(m_minContext) - ns - (Freq(m_foundState) - 1u);
    // Each context between the longest and the found one escaped this symbol. Reaching 0 first
    // means the suffix chain is broken.
    for (std::uint32_t context = m_maxContext; context != m_minContext; context = Suffix(context)) {
        if (context == 0)
            ThrowDamaged();
        const unsigned ns1 = NumStats(context);
        if (ns1 != 1) {
            // Two states fill one unit, so an even count means the block is full. It is moved only
            // when the next unit count needs a larger size class.
            if ((ns1 & 1) == 0) {
                // The states fill their units: one unit more.
                const unsigned units = ns1 >> 1;
                const unsigned index = PpmdHeap::IndexOf(units);
                if (index != PpmdHeap::IndexOf(units + 1)) {
                    const std::uint32_t grown = m_heap.AllocUnits(index + 1);
                    if (grown == 0) {
                        Restart();
                        return;
                    }
                    std::memmove(m_heap.At(grown), m_heap.At(Stats(context)),
                                 std::size_t{units} * PpmdHeap::kUnitSize);
                    m_heap.Free(Stats(context), index);
                    SetStats(context, grown);
                }
            }
            const unsigned summ = SummFreq(context);
            // For example, with ns1 = 2, ns = 10 and a total of 12, the total gains 1 + 2 = 3.
            SetSummFreq(context, summ + (2 * ns1 < ns) + 2 * ((4 * ns1 <= ns) & (summ <= 8 * ns1)));
        } else {
            // A one-symbol context gets its own states block. Its state's frequency is doubled
            // below 30, else set to 120.
            const std::uint32_t state = m_heap.AllocUnits(0);
            if (state == 0) {
                Restart();
                return;
            }
            CopyState(state, OneState(context));
            SetStats(context, state);
            Freq(state) = static_cast<std::uint8_t>(Freq(state) < kMaxFreq / 4 - 1 ? Freq(state) * 2
                                                                                   : kMaxFreq - 4);
            SetSummFreq(context, Freq(state) + m_initEsc + (ns > 3));
        }
        // For example, a found frequency of 5, a total of 20 and s0 = 30 give cf = 260 and sf =
        // 50. Then 260 < 300 makes the new frequency 1 + 1 + 1 = 3, and the total gains 3.
        std::uint32_t cf = 2u * Freq(m_foundState) * (SummFreq(context) + 6);
        const std::uint32_t sf = s0 + SummFreq(context);
        if (cf < 6 * sf) {
            cf = 1 + (cf > sf) + (cf >= 4 * sf);
            SetSummFreq(context, SummFreq(context) + 3);
        } else {
            cf = 4 + (cf >= 9 * sf) + (cf >= 12 * sf) + (cf >= 15 * sf);
            SetSummFreq(context, SummFreq(context) + cf);
        }
        // The new state goes after the ns1 existing ones, in the room checked above.
        const std::uint32_t state = Stats(context) + ns1 * kStateSize;
        SetSuccessor(state, successor);
        Symbol(state) = symbol;
        Freq(state) = static_cast<std::uint8_t>(cf);
        SetNumStats(context, ns1 + 1);
    }
    // The next symbol is decoded starting from the found successor.
    m_maxContext = m_minContext = foundSuccessor;
}

// Halves the context's frequencies (keeping them sorted) and drops the symbols left at zero.
void PpmdModel::Rescale()
{
    const std::uint32_t stats = Stats(m_minContext);
    const unsigned numStats = NumStats(m_minContext);
    // Fewer than two states means the context has no states block to rescale.
    if (numStats < 2)
        ThrowDamaged();
    std::uint32_t state = m_foundState;
    std::uint8_t moved[kStateSize];
    // The found symbol to the front.
    if (state != stats) {
        std::memcpy(moved, m_heap.At(state), kStateSize);
        std::memmove(m_heap.At(stats + kStateSize), m_heap.At(stats), state - stats);
        std::memcpy(m_heap.At(stats), moved, kStateSize);
        state = stats;
    }
    // What remains after subtracting every state's frequency is the context's escape share of the
    // total.
    std::uint32_t escFreq = SummFreq(m_minContext) - Freq(state);
    const unsigned adder = m_orderFall != 0;
    // An adder of 1 rounds each half up while contexts are being escaped through. The found state
    // also gets +4, so 124 halves to 64.
    Freq(state) = static_cast<std::uint8_t>((Freq(state) + 4 + adder) >> 1);
    std::uint32_t sumFreq = Freq(state);
    for (unsigned i = numStats - 1; i != 0; --i) {
        state += kStateSize;
        escFreq -= Freq(state);
        Freq(state) = static_cast<std::uint8_t>((Freq(state) + adder) >> 1);
        sumFreq += Freq(state);
        // Insertion step: moved[1] is the saved state's frequency. It keeps the states sorted in
        // descending order.
        if (Freq(state) > Freq(state - kStateSize)) {
            std::memcpy(moved, m_heap.At(state), kStateSize);
            std::uint32_t to = state;
            do {
                CopyState(to, to - kStateSize);
                to -= kStateSize;
            } while (to != stats && moved[1] > Freq(to - kStateSize));
            std::memcpy(m_heap.At(to), moved, kStateSize);
        }
    }

    // Zeros collect at the end after sorting. Each one is dropped and gives 1 to the escape share.
    if (Freq(state) == 0) {
        unsigned zeros = 0;
        do {
            ++zeros;
            state -= kStateSize;
        } while (Freq(state) == 0);
        escFreq += zeros;
        const unsigned left = numStats - zeros;
        SetNumStats(m_minContext, left);
        // A single survivor becomes a binary context. Its frequency and the escape share are
        // halved together until the share is at most 1: 10 and 5 become 5 and 2, then 3 and 1.
        if (left == 1) {
            std::memcpy(moved, m_heap.At(stats), kStateSize);
            do {
                moved[1] = static_cast<std::uint8_t>(moved[1] - (moved[1] >> 1));
                escFreq >>= 1;
            } while (escFreq > 1);
            m_heap.Free(stats, PpmdHeap::IndexOf((numStats + 1) >> 1));
            m_foundState = OneState(m_minContext);
            std::memcpy(m_heap.At(m_foundState), moved, kStateSize);
            return;
        }
        // Two states per unit; the block shrinks only when the unit count falls.
        const unsigned oldUnits = (numStats + 1) >> 1, newUnits = (left + 1) >> 1;
        if (oldUnits != newUnits)
            SetStats(m_minContext, m_heap.Shrink(stats, oldUnits, newUnits));
    }
    // Half the escape share, rounded up, stays in the total.
    SetSummFreq(m_minContext, sumFreq + escFreq - (escFreq >> 1));
    // The found state is now the first state, the most frequent after the sort.
    m_foundState = Stats(m_minContext);
}

}  // namespace standins::archive
