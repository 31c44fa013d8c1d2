/*
 * Keeps the left and right float margins of a formatting context as two lists of records, each
 * with an X, a top, an exclusive bottom and an optional owner. A float is added open at its top,
 * and its index is returned so the caller can set the bottom once the float's height is known.
 * LeftEdge and RightEdge take the innermost edge among the records covering a Y. Records with an
 * owner count only while that owner is current, and the bottom queries look only at records
 * without an owner. Deleting a record shifts the indices of the later records on that side.
 */
#include "setup/htmlview/util/indent_manager.h"

#include <algorithm>
#include <optional>

namespace htmlview {

namespace {

// Finds the smallest owner-less bottom strictly below y on one side, or nullopt when none ends
// below y. An unfinished float counts with its kOpenBottom value.
std::optional<int> NextBottom(const std::vector<IndentRec>& side, int y)
{
    std::optional<int> next;
    for (const IndentRec& rec : side)
        if (rec.owner == nullptr && rec.bottom > y && (!next || rec.bottom < *next))
            next = rec.bottom;
    return next;
}

// Starting at -1 makes a side with no owner-less record give 0. For example, bottoms 40 and 75
// give 76.
int LowestBottomPlusOne(const std::vector<IndentRec>& side)
{
    int lowest = -1;
    for (const IndentRec& rec : side)
        if (rec.owner == nullptr)
            lowest = std::max(lowest, rec.bottom);
    return lowest < 0 ? 0 : lowest + 1;
}

}  // namespace

// Records are left alone, so floats carry on from one line box to the next.
void IndentManager::Reset(int offset, int contextWidth)
{
    leftOffset = offset;
    width = contextWidth;
    currentOwner = nullptr;
}

// Drops every float on both sides but keeps the offset and the width.
void IndentManager::Clear()
{
    m_left.clear();
    m_right.clear();
    currentOwner = nullptr;
}

// A record covers y when top <= y < bottom. An owned record counts only while its owner is
// current.
bool IndentManager::Counts(const IndentRec& rec, int y) const
{
    return rec.top <= y && y < rec.bottom && (rec.owner == nullptr || rec.owner == currentOwner);
}

// Takes the largest X of the counting left records. For example, floats at 30 and 80 covering y
// give 80 + leftOffset; with none, the edge is leftOffset.
int IndentManager::LeftEdge(int y) const
{
    std::optional<int> edge;
    for (const IndentRec& rec : m_left)
        if (Counts(rec, y) && (!edge || rec.x > *edge))
            edge = rec.x;
    return edge ? *edge + leftOffset : leftOffset;
}

// Takes the smallest counting X, shifted by leftOffset like the left edge. With no float the edge
// is the width, unshifted.
int IndentManager::RightEdge(int y) const
{
    std::optional<int> edge;
    for (const IndentRec& rec : m_right)
        if (Counts(rec, y) && (!edge || rec.x < *edge))
            edge = rec.x;
    return edge ? *edge + leftOffset : width;
}

// The new record takes the current owner.
std::size_t IndentManager::AddLeft(int x, int top)
{
    m_left.push_back({x, top, IndentRec::kOpenBottom, currentOwner});
    return m_left.size() - 1;
}

std::size_t IndentManager::AddRight(int x, int top)
{
    m_right.push_back({x, top, IndentRec::kOpenBottom, currentOwner});
    return m_right.size() - 1;
}

// An index out of range is ignored.
void IndentManager::DeleteLeft(std::size_t index)
{
    if (index < m_left.size())
        m_left.erase(m_left.begin() + static_cast<std::ptrdiff_t>(index));
}

void IndentManager::DeleteRight(std::size_t index)
{
    if (index < m_right.size())
        m_right.erase(m_right.begin() + static_cast<std::ptrdiff_t>(index));
}

void IndentManager::MoveBy(int dy)
{
    for (auto* side : {&m_left, &m_right})
        for (IndentRec& rec : *side) {
            rec.top += dy;
            // Open bottoms keep kOpenBottom, so they stay open after the move.
            if (rec.bottom != IndentRec::kOpenBottom)
                rec.bottom += dy;
        }
}

// Owned floats are skipped. Starting at 0 means no floats give 0, while an open float gives
// kOpenBottom.
int IndentManager::FloatBottom() const
{
    int bottom = 0;
    for (const auto* side : {&m_left, &m_right})
        for (const IndentRec& rec : *side)
            if (rec.owner == nullptr)
                bottom = std::max(bottom, rec.bottom);
    return bottom;
}

std::pair<int, int> IndentManager::ClearPositions() const
{
    return {LowestBottomPlusOne(m_left), LowestBottomPlusOne(m_right)};
}

int IndentManager::NextWiderY(int y) const
{
    const std::optional<int> left = NextBottom(m_left, y);
    const std::optional<int> right = NextBottom(m_right, y);
    // Takes the nearer of the two sides' next bottoms. When neither side has one below y, y itself
    // comes back.
    if (left && right)
        return std::min(*left, *right);
    return left ? *left : right ? *right : y;
}

}  // namespace htmlview
