/*
 * Makes the decisions of a shred run without calling Windows. PlanShredRun turns checked rows into
 * paths and entries, and ShredPlannedPaths hands those paths to the engine while filling a
 * DriveLetterSet. ShredTally collects the engine's per-object reports. ShouldEmptyRecycleBin and
 * then BinHoldsOnlyShredEntries decide whether the bin is emptied afterwards.
 */
#include "suite/recyclebin/shred_run.h"

namespace trashwipe {

ShredRunPlan PlanShredRun(const RecycledItemList& items, const std::vector<ContentsRow>& rows)
{
    ShredRunPlan plan;
    for (const ContentsRow& row : rows)
        if (row.checked && row.record < items.Size()) {
            plan.paths.push_back(items[row.record].realPath);
            plan.entries.push_back({items[row.record].realPath, items[row.record].displayPath});
        }
    // Three rows, all checked and in range, give three paths and true; no rows at all give false.
    plan.everyRowChosen = !rows.empty() && plan.paths.size() == rows.size();
    return plan;
}

bool ShouldEmptyRecycleBin(bool aborted, bool everyShred, const ShredRunPlan& plan,
                           bool oldRecycleBin)
{
    return !aborted && everyShred && (plan.everyRowChosen || oldRecycleBin);
}

bool BinHoldsOnlyShredEntries(const RecycleBinListing& listed,
                              const std::vector<RecycleBinEntry>& shredded)
{
    if (!listed.whole)
        return false;
    // Marks shredded entries already matched, so two listed entries with the same path need two
    // shredded ones.
    std::vector<bool> answered(shredded.size(), false);
    const auto isShredded = [&](const RecycleBinEntry& entry, std::size_t i) {
        const RecycleBinEntry& done = shredded[i];
        // An entry with a stored path is matched only by that path. An entry with neither a stored
        // nor a former path matches nothing, so the bin is kept. Example: listed {"", "C:\a.txt"}
        // matches shredded {"D:\x", "c:\A.TXT"}.
        if (!entry.realPath.empty())
            return SamePathIgnoringCase(entry.realPath, done.realPath);
        return !entry.displayPath.empty() &&
               SamePathIgnoringCase(entry.displayPath, done.displayPath);
    };
    for (const RecycleBinEntry& entry : listed.entries) {
        bool found = false;
        for (std::size_t i = 0; i < shredded.size() && !found; ++i) {
            if (!answered[i] && isShredded(entry, i))
                answered[i] = found = true;
        }
        if (!found)
            return false;
    }
    // A whole listing with no entries also gives true.
    return true;
}

std::size_t DriveLetterSet::Add(wchar_t letter)
{
    // Slots fill from the front, so the first zero ends the used part; m_slots[kSlots] is never
    // written and stays the terminator. Add('C') gives 0, Add('D') gives 1, Add('C') again gives
    // 0, and 'c' takes a new slot.
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (m_slots[i] == letter)
            return i;
        if (m_slots[i] == 0) {
            m_slots[i] = letter;
            return i;
        }
    }
    return kSlots;
}

void ShredTally::Record(std::wstring_view path, int kind, int result)
{
    m_results.push_back({std::wstring(path), kind, result});
    // Any other result, kEngineMissing included, counts as a failure.
    if (result == kShredSucceeded)
        ++m_succeeded;
    else if (result == kShredAbortedResult)
        ++m_aborted;
    else
        ++m_failed;
}

std::vector<int> ShredPlannedPaths(IShredEngine& engine, const std::vector<std::wstring>& paths,
                                   const WorkerPass& pass)
{
    std::vector<int> results;
    results.reserve(paths.size());
    for (const std::wstring& path : paths) {
        // results[i] belongs to paths[i].
        results.push_back(engine.ShredPath(path, pass.algorithm, pass.observer, pass.abortFlag));
        // Only a path that names its drive has a letter: a name without one (a relative path,
        // as some Recycle Bins give) would offer its first character as a drive.
        if (pass.promptLetters && NamesDrive(path) &&
            !(pass.isNetworkPath && pass.isNetworkPath(path)))
            pass.promptLetters->Add(path.front());
    }
    return results;
}

bool IsOldBinEntryShred(std::wstring_view name)
{
    // Skips names that start with a dot or with "desktop.ini"; "INFO2" passes this test and is
    // shred.
    return !name.empty() && name.front() != L'.' && !name.starts_with(L"desktop.ini");
}

bool IsOldBinIndexFile(std::wstring_view name)
{
    return name.starts_with(L"INFO2");
}

}  // namespace trashwipe
