/*
 * Supplies what the target-form tests on real Windows files share: the forms a caller may write
 * with the part of the tree each must reach, placeholder expansion, long-path lookup, a seeded
 * random tree, the mapped scratch drive and a guard that restores the current folder. TargetForms
 * and IsFormTarget work together: the first gives each form's prefix and suffix, the second
 * decides for each relative path whether that file is in the form's target.
 */
#include "shred/engine/tests/shred_forms_win32.h"

#include "core/text_convert.h"

#include <windows.h>

#include <algorithm>

namespace shred::testing {

std::vector<TargetForm> TargetForms()
{
    // Prefixes end in a backslash so that t\tgt.bin, t\tgt.bak and t\tgt2 fall outside t\tgt; the
    // last three forms are refused and reach nothing.
    return {
        {L"%R\\t\\tgt", L"t\\tgt\\", L""},
        {L"%R/t/tgt", L"t\\tgt\\", L""},
        {L"%R\\t\\tgt/f0.bin", L"t\\tgt\\f0.bin", L""},
        {L"t\\tgt", L"t\\tgt\\", L""},
        {L".\\t\\..\\t\\tgt\\f1.bin", L"t\\tgt\\f1.bin", L""},
        {L"%D:t\\tgt", L"t\\tgt\\", L""},
        {L"%D:t/tgt/f0.bin", L"t\\tgt\\f0.bin", L""},
        {L"%R\\t\\tgt ", L"t\\tgt\\", L""},
        {L"t\\tgt. .", L"t\\tgt\\", L""},
        {L"%R\\t\\tgt.\\f1.bin .", L"t\\tgt\\f1.bin", L""},
        {L"%R\\t\\tgt\\*", L"t\\tgt\\", L""},
        {L"%R/t/tgt/f*.bin", L"t\\tgt\\", L".bin", false},
        {L"t/tgt/*.bin", L"t\\tgt\\", L".bin", false},
        {L"%R\\t\\tgt\\", L"", L"", true, true},
        {L"%R\\t\\tgt\\*.", L"", L"", true, true},
        {L"%D:", L"", L"", true, true},
    };
}

std::wstring ExpandForm(std::wstring text, const std::wstring& root)
{
    for (std::size_t at; (at = text.find(L"%R")) != std::wstring::npos;)
        text.replace(at, 2, root);
    for (std::size_t at; (at = text.find(L"%D")) != std::wstring::npos;)
        text.replace(at, 2, root.substr(0, 1));
    return text;
}

bool IsFormTarget(const TargetForm& form, const std::wstring& relative)
{
    if (form.refused || !relative.starts_with(form.shredPrefix) ||
        !relative.ends_with(form.shredSuffix))
        return false;
    return form.nested || relative.find(L'\\', form.shredPrefix.size()) == std::wstring::npos;
}

std::wstring LongForm(const std::wstring& path)
{
    wchar_t buffer[MAX_PATH * 2] = {};
    const DWORD length = ::GetLongPathNameW(path.c_str(), buffer, MAX_PATH * 2);
    // GetLongPathNameW returns 0 on failure and the needed size when the buffer is too small, so
    // both fall back to the given path.
    return length > 0 && length < MAX_PATH * 2 ? std::wstring(buffer, length) : path;
}

FormsTreeLayout MakeFormsTreeLayout(std::mt19937& random, std::uint32_t seed)
{
    FormsTreeLayout layout;
    layout.folders = {L"t", L"t\\tgt", L"t\\tgt2"};
    layout.files = {L"f0.bin", L"t\\f1.bin", L"t\\tgt.bin", L"t\\tgt.bak", L"t\\tgt2\\f2.bin"};
    // Names that differ between runs, so that a form reaching too far shows in some tree.
    const auto fileName = [&](const wchar_t* prefix, const wchar_t* ext) {
        // Numbered by the list's current size, so the names within one layout differ from each
        // other.
        return std::wstring(prefix) + std::to_wstring(layout.files.size()) + L"_" +
               std::to_wstring(seed) + ext;
    };
    // Two to four files directly in t\tgt; the first two take the names the explicit forms point
    // at.
    const int top = 2 + static_cast<int>(random() % 3);
    for (int i = 0; i < top; ++i)
        layout.files.push_back(L"t\\tgt\\" + (i < 2 ? L"f" + std::to_wstring(i) + L".bin"
                                                    : fileName(L"f", i % 2 ? L".bin" : L".dat")));
    // Ends in .dat, so the *.bin forms must leave it while the folder forms take it.
    layout.files.push_back(L"t\\tgt\\keep" + std::to_wstring(seed) + L".dat");
    std::wstring folder = L"t\\tgt";
    // One to three folders nested in t\tgt, named down from s<depth>, each holding one to three
    // files; the draws come in a fixed order, so a seed always gives the same tree.
    for (int depth = 1 + static_cast<int>(random() % 3); depth > 0; --depth) {
        folder += L"\\s" + std::to_wstring(depth);
        layout.folders.push_back(folder);
        for (int i = static_cast<int>(random() % 3); i >= 0; --i)
            layout.files.push_back(folder + L"\\" + fileName(L"n", L".bin"));
    }
    return layout;
}

std::optional<ScratchDrive> MappedScratchDrive()
{
    // Without the marker on Q: the drive was not mapped by the fixture, and the caller skips.
    if (::GetFileAttributesW(L"Q:\\" SHRED_DRIVE_MARKER) == INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    std::wstring folder = core::AnsiToWide(SHRED_DRIVE_FOLDER, CP_UTF8);
    std::replace(folder.begin(), folder.end(), L'/', L'\\');
    return ScratchDrive{L"Q:\\", folder};
}

CurrentFolderGuard::CurrentFolderGuard()
{
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = ::GetCurrentDirectoryW(MAX_PATH, buffer);
    // A path that fails or does not fit leaves m_saved empty, and the destructor then changes
    // nothing.
    if (length > 0 && length < MAX_PATH)
        m_saved.assign(buffer, length);
}

CurrentFolderGuard::~CurrentFolderGuard()
{
    if (!m_saved.empty())
        ::SetCurrentDirectoryW(m_saved.c_str());
}

}  // namespace shred::testing
