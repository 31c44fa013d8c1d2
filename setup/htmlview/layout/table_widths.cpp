/*
 * Computes table column widths in two stages. MeasureColumns turns each cell's measured minimum,
 * maximum and width attribute into per-column minimum, maximum and percentage (in tenths),
 * settling single-column cells before spanning ones. WidthsAbsolute, WidthsForTableWidth or
 * WidthsForAvailable then fills `widths` from those vectors for a given width. The distributors
 * index all four vectors by Count(), so they need vectors of equal length, as MeasureColumns
 * builds them. WidthsForAvailable may also rewrite `percent`, `min` and `max` before distributing.
 */
#include "setup/htmlview/layout/table_widths.h"

#include <algorithm>
#include <numeric>

#include "setup/htmlview/util/win_math.h"

namespace htmlview {

namespace {

// More columns than this come only from broken markup; spans are cut to it as well.
constexpr int kMaxColumns = 1000;

// A negative `count` means up to the end. The running total is a long long, so many large widths
// cannot wrap before ClampToInt brings the sum back into int range.
int Sum(const std::vector<int>& values, int from = 0, int count = -1)
{
    if (count < 0)
        count = static_cast<int>(values.size()) - from;
    long long total = 0;
    for (int i = from; i < from + count; ++i)
        total += values[i];
    return ClampToInt(total);
}

// Grows the spanned columns so that together they reach `target`: in proportion to what they
// hold, in equal shares when they hold nothing; rounding leftovers go to the first.
void Spread(std::vector<int>& values, int from, int span, int target)
{
    const int sum = Sum(values, from, span);
    // Columns that already reach the target stay as they are, so a wide cell never shrinks
    // narrower columns. Example: 10 and 30 towards 60 give 10*60/40 = 15 and 30*60/40 = 45.
    if (sum >= target)
        return;
    for (int j = from; j < from + span; ++j)
        values[j] = sum > 0 ? MulDivWin(values[j], target, sum) : target / span;
    // Only a shortfall left by rounding is made good. With nothing held, a target of 7 over two
    // columns gives 3 and 3, and then the first gets 1 more.
    values[from] += std::max(0, target - Sum(values, from, span));
}

// Makes the widths add up to `total` where the minimums allow: missing pixels go to the first
// column, surplus ones come off the first columns still wider than their minimum.
void SettleSum(ColumnWidths& c, int total)
{
    if (c.widths.empty())
        return;
    // Example: widths 50 and 40, minimums 30 and 40, total 80. The diff is -10, and the first
    // column gives all 10 from its 20 above the minimum, leaving 40 and 40.
    int diff = total - Sum(c.widths);
    if (diff > 0)
        c.widths[0] += diff;
    // Once every column is at its minimum, the rest of a surplus stays, and the sum then exceeds
    // `total`.
    for (int i = 0; i < c.Count() && diff < 0; ++i) {
        const int give = std::min(-diff, std::max(0, c.widths[i] - c.min[i]));
        c.widths[i] -= give;
        diff += give;
    }
}

}  // namespace

int ColumnWidths::TotalMin() const
{
    return Sum(min);
}

int ColumnWidths::TotalMax() const
{
    return Sum(max);
}

ColumnWidths MeasureColumns(const std::vector<CellMeasure>& cells, int columnCount,
                            bool percentages, int available)
{
    ColumnWidths c;
    // All four vectors get this same length, and the distributors rely on it.
    const int n = std::clamp(columnCount, 0, kMaxColumns);
    c.min.assign(n, 0);
    c.max.assign(n, 0);
    c.percent.assign(n, 0);
    c.widths.assign(n, 0);
    // Starting at 1 keeps the single-column pass even when no cell spans more.
    int widest = 1;
    for (const CellMeasure& cell : cells)
        widest = std::max(widest, cell.span);
    // Narrow spans first, so wider ones only add what their columns lack.
    for (int span = 1; span <= std::min(widest, n); ++span) {
        for (const CellMeasure& cell : cells) {
            // A span running past the last column counts only the columns left, so span 5 at
            // column 8 of 10 is handled with the span-2 cells. Spans below one never match any
            // pass, and columns outside the range are skipped.
            if (cell.column < 0 || cell.column >= n || std::min(cell.span, n - cell.column) != span)
                continue;
            // A spacing of -1 makes neighbouring cells overlap by a pixel.
            const int spacing = std::max(-1, cell.spacing);
            // Negative measures count as zero, and the spacing is added to both values. For
            // example, min 20, max 50 and spacing 2 give 22 and 52, and max never falls below min.
            int min = std::max(0, std::max(0, cell.min) + spacing);
            int max = std::max(min, std::max(0, cell.max) + spacing);
            const bool pixels = cell.widthAttr > 0 && !cell.isPercent;
            int percent = 0;
            if (percentages && cell.isPercent)
                percent = std::clamp(cell.widthAttr, 0, 1000);
            else if (percentages && pixels && available > 0)
                percent = std::clamp(MulDivWin(cell.widthAttr, 1000, available), 0, 1000);
            const int col = cell.column;
            // A single-column pixel width replaces the content maximum but never goes below the
            // minimum. The column keeps the largest value of each kind over its cells.
            if (span == 1) {
                if (pixels)
                    max = std::max(min, cell.widthAttr + spacing);
                c.min[col] = std::max(c.min[col], min);
                c.max[col] = std::max(c.max[col], max);
                c.percent[col] = std::max(c.percent[col], percent);
                continue;
            }
            // For a spanning cell, a pixel width raises both minimum and maximum to at least that
            // width.
            if (pixels) {
                min = std::max(min, cell.widthAttr);
                max = std::max(min, cell.widthAttr);
            }
            // Percentages set by narrower cells are counted apart from columns still without one.
            int pctSum = 0, unset = 0;
            for (int j = col; j < col + span; ++j) {
                if (c.percent[j] >= 1)
                    pctSum += c.percent[j];
                else
                    ++unset;
            }
            if (percentages && (percent > 0 || pctSum > 0)) {
                // Columns without a percentage share equally what the cell asks beyond those
                // already set. For example, a cell of 600 over a column at 200 and an unset one
                // gives the unset one 400.
                const int share = unset > 0 ? std::max(0, (percent - pctSum) / unset) : 0;
                for (int j = col; j < col + span; ++j) {
                    // When every spanned column has a percentage but together they fall short,
                    // each is scaled up: 200 and 100 under a cell of 600 become 400 and 200.
                    if (unset == 0 && pctSum < percent)
                        c.percent[j] = MulDivWin(c.percent[j], percent, pctSum);
                    else if (share > 0 && c.percent[j] < 1)
                        c.percent[j] = share;
                }
            }
            // Minimum and maximum are spread separately, so the minimum can overtake the maximum;
            // the loop after lifts max back to min.
            Spread(c.min, col, span, min);
            Spread(c.max, col, span, max);
            for (int j = col; j < col + span; ++j)
                c.max[j] = std::max(c.max[j], c.min[j]);
        }
    }
    return c;
}

void WidthsAbsolute(ColumnWidths& c, int available, bool specified)
{
    const int n = c.Count();
    const int totalMin = c.TotalMin(), totalMax = c.TotalMax();
    // When even the minimums do not fit, the columns keep them and the table overflows.
    if (available < totalMin) {
        c.widths = c.min;
        return;
    }
    // When everything fits and no width was asked for, each column takes its maximum and the table
    // stays narrower than `available`.
    if (available >= totalMax && !specified) {
        c.widths = c.max;
        return;
    }
    // The room above the minimums goes out in proportion to each column's slack. Example: min 10
    // and 20, max 30 and 20, available 50 give 30 and 20. With `specified`, room can exceed the
    // slack, so columns grow past their maximum.
    const int room = available - totalMin;
    const int slack = totalMax - totalMin;
    for (int i = 0; i < n; ++i) {
        if (slack > 0)
            c.widths[i] = c.min[i] + MulDivWin(c.max[i] - c.min[i], room, slack);
        else if (totalMin > 0)
            c.widths[i] = c.min[i] + MulDivWin(c.min[i], room, totalMin);
        else  // nothing to go by: equal shares
            c.widths[i] = room / n;
    }
    // Rounding in MulDivWin or in the equal shares is settled here.
    SettleSum(c, available);
}

void WidthsForTableWidth(ColumnWidths& c, int width)
{
    const int n = c.Count();
    std::vector<bool> fixed(n, false), isFree(n, false);
    int freeCount = 0, pctTotal = 0;
    long long slack = 0;
    for (int i = 0; i < n; ++i) {
        // Columns without a percentage are free and start at their minimum. A percentage column
        // takes its share of `width` if that beats its minimum; otherwise it is fixed at the
        // minimum, and its percentage drops out of `pctTotal`.
        if (c.percent[i] <= 0) {
            c.widths[i] = c.min[i];
            isFree[i] = true;
            ++freeCount;
            slack += std::max(0, c.max[i] - c.min[i]);
            continue;
        }
        const int share = MulDivWin(width, c.percent[i], 1000);
        if (c.min[i] < share) {
            c.widths[i] = share;
            pctTotal += c.percent[i];
        } else {
            c.widths[i] = c.min[i];
            fixed[i] = true;
        }
    }
    int excess = Sum(c.widths) - width;
    if (excess < 0) {
        const int room = -excess;
        // With no free columns, the room goes to the percentage columns in proportion to their
        // percentages.
        if (freeCount == 0 && pctTotal > 0) {
            for (int i = 0; i < n; ++i)
                if (!fixed[i])
                    c.widths[i] += MulDivWin(room, c.percent[i], pctTotal);
        } else if (freeCount > 0 && slack > 0 && slack >= room / 4) {
            for (int i = 0; i < n; ++i)
                if (isFree[i])
                    c.widths[i] += static_cast<int>(
                        static_cast<long long>(room) * std::max(0, c.max[i] - c.min[i]) / slack);
        } else if (n > 0) {
            // Free columns share equally; with none free (every percentage column at its
            // minimum) all columns do.
            const int among = freeCount > 0 ? freeCount : n;
            for (int i = 0; i < n; ++i)
                if (freeCount == 0 || isFree[i])
                    c.widths[i] += room / among;
        }
    } else if (excess > 0 && pctTotal > 0) {
        // When the table is too wide, each percentage column gives in proportion to its
        // percentage. One that would drop below its minimum is pinned there and leaves the pool,
        // and the cut is recomputed for at most four passes. Example: width 300, min 280, excess
        // 60, percent 500 of 1000 would cut to 270, so the column stays at 280 and the excess
        // becomes 40.
        for (int pass = 0; pass < 4 && pctTotal > 0; ++pass) {
            bool changed = false;
            for (int i = 0; i < n; ++i) {
                if (fixed[i] || isFree[i] || pctTotal <= 0)
                    continue;
                if (c.widths[i] - MulDivWin(excess, c.percent[i], pctTotal) < c.min[i]) {
                    excess -= c.widths[i] - c.min[i];
                    pctTotal -= c.percent[i];
                    c.widths[i] = c.min[i];
                    fixed[i] = true;
                    changed = true;
                }
            }
            if (!changed)
                break;
        }
        // What remains is cut proportionally, never below a column's minimum.
        if (pctTotal > 0 && excess > 0)
            for (int i = 0; i < n; ++i)
                if (!fixed[i] && !isFree[i])
                    c.widths[i] = std::max(
                        c.min[i], c.widths[i] - MulDivWin(excess, c.percent[i], pctTotal));
    }
    SettleSum(c, width);
}

void WidthsForAvailable(ColumnWidths& c, int available, int widthRequest)
{
    const int n = c.Count();
    if (n == 0)
        return;
    int pctSum = 0;
    for (int p : c.percent)
        pctSum += std::max(0, p);
    // The percentage path runs when the percentages add up to between 1 and 1000, or when a width
    // was requested.
    if ((pctSum > 0 && pctSum <= 1000) || widthRequest > 0) {
        int freeMax = 0, natural = 0;
        // The natural width is the narrowest table at which every percentage column's maximum fits
        // its share and the free columns fit the share left over. Example: max 100 at 250 needs
        // 400, and free maxima of 300 beside 250 need 300*1000/750 = 400.
        for (int i = 0; i < n; ++i) {
            if (c.percent[i] > 0)
                natural = std::max(natural, MulDivWin(c.max[i], 1000, c.percent[i]));
            else
                freeMax += c.max[i];
        }
        natural = std::max(natural, pctSum < 1000 ? MulDivWin(freeMax, 1000, 1000 - pctSum)
                                    : freeMax > 0 ? 30000
                                                  : 0);
        // If `available` covers the natural width, a requested width fills `available` and
        // otherwise the natural width is used. Percentage columns take their shares, and free
        // columns split the remainder by their maxima.
        if (available >= natural) {
            const int w = widthRequest > 0 ? available : natural;
            const int freeWidth = std::max(0, MulDivWin(w, 1000 - std::min(pctSum, 1000), 1000));
            for (int i = 0; i < n; ++i)
                c.widths[i] = c.percent[i] > 0 ? MulDivWin(w, c.percent[i], 1000)
                              : freeMax > 0    ? MulDivWin(c.max[i], freeWidth, freeMax)
                                               : 0;
            return;
        }
        // Percentages that do not fit are scaled down until they do; the limit only falls, and
        // the pass count is bounded besides.
        int limit = 268435455;
        for (int round = 0; round < 64; ++round) {
            int minSum = 0, pctWidths = 0;
            bool anyPercent = false;
            // A percentage whose share of `available` is below the column's minimum is dropped,
            // and the column counts at its minimum.
            for (int i = 0; i < n; ++i) {
                if (c.percent[i] <= 0) {
                    minSum += c.min[i];
                    continue;
                }
                const int share = MulDivWin(available, c.percent[i], 1000);
                if (share < c.min[i]) {
                    c.percent[i] = 0;
                    minSum += c.min[i];
                } else {
                    pctWidths += share;
                    anyPercent = true;
                }
            }
            if (!anyPercent)
                break;
            // When minimums plus shares overflow, the percentages are scaled by room over share
            // total. Example: available 500, minimums 100, shares 600 give a room of 400, and each
            // percentage is multiplied by 400/600.
            if (available < minSum + pctWidths) {
                int room = std::min(available - minSum, limit - 1);
                // With no room left, all percentages are dropped, and the plain minimum and
                // maximum distribution below decides.
                if (room <= 0 || pctWidths <= 0) {
                    std::fill(c.percent.begin(), c.percent.end(), 0);
                    break;
                }
                for (int& p : c.percent)
                    if (p > 0)
                        p = MulDivWin(p, room, pctWidths);
                limit = room;
                continue;
            }
            // When the shares fit, each percentage column is pinned to its share as both minimum
            // and maximum, and the distribution below then gives it exactly that.
            for (int i = 0; i < n; ++i)
                if (c.percent[i] > 0)
                    c.min[i] = c.max[i] = MulDivWin(available, c.percent[i], 1000);
            break;
        }
    }
    // The room above the minimums goes out by slack, or in equal shares when no column has slack.
    const int totalMin = c.TotalMin(), totalMax = c.TotalMax();
    if (available < totalMin) {
        c.widths = c.min;
        return;
    }
    const int room = available - totalMin;
    int widest = 0;
    for (int i = 0; i < n; ++i) {
        if (totalMax == totalMin)
            c.widths[i] = c.min[i] + room / n;
        else
            c.widths[i] = c.min[i] + MulDivWin(c.max[i] - c.min[i], room, totalMax - totalMin);
        if (c.max[i] - c.min[i] > c.max[widest] - c.min[widest])
            widest = i;
    }
    // A shortfall from rounding goes to the column with the most slack, or to the first when none
    // has slack. A surplus comes off through SettleSum.
    const int diff = available - Sum(c.widths);
    if (diff > 0)
        c.widths[totalMax == totalMin ? 0 : widest] += diff;
    else
        SettleSum(c, available);
}

}  // namespace htmlview
