/*
 * Implements the file, folder, drive and filter list controls. Each control builds its items
 * through a file lister: its own, or else one found through an owning form's application. The
 * controls link one way in a chain. A drive box sets a folder box's directory, a folder box sets a
 * file box's directory and a label's caption, a filter box sets a file box's mask, and a file box
 * writes into an edit. While a form is loading, every refresh and push is held back, and Loaded
 * performs them once all properties are read. Free notifications clear a link when the linked
 * component goes away.
 */
#include "setup/ui/controls/file_controls.h"

#include <algorithm>
#include <cctype>

#include "setup/forms/class_builder.h"
#include "setup/ui/controls/std_controls.h"
#include "setup/ui/framework/application.h"

namespace setup::ui {

using forms::ClassBuilder;
using forms::ClassInfo;

namespace {

// The control's own lister wins. Otherwise the owner chain is walked, and forms without an
// application are skipped. With no lister found, the callers list nothing.
IFileLister* ListerOf(const TControl& control, IFileLister* own)
{
    if (own)
        return own;
    for (const forms::TComponent* owner = control.Owner(); owner; owner = owner->Owner())
        if (const auto* form = dynamic_cast<const TCustomForm*>(owner))
            if (form->Application())
                return form->Application()->fileLister;
    return nullptr;
}

std::string WithBackslash(std::string folder)
{
    if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    return folder;
}

// "*.txt;;*.doc;" gives two patterns, because empty segments are skipped. The loop runs while
// start <= size, so the last segment is read before start passes the end. A mask with no pattern
// at all gives "*.*".
std::vector<std::string> SplitPatterns(const std::string& mask)
{
    std::vector<std::string> patterns;
    std::size_t start = 0;
    while (start <= mask.size()) {
        const std::size_t end = std::min(mask.find(';', start), mask.size());
        if (end > start)
            patterns.push_back(mask.substr(start, end - start));
        start = end + 1;
    }
    if (patterns.empty())
        patterns.push_back("*.*");
    return patterns;
}

template <class T>
void Watch(forms::TComponent& self, T*& field, T* value)
{
    // The old component's notification is dropped first, so its later destruction cannot clear the
    // field once it points at something else.
    if (field)
        self.RemoveFreeNotification(field);
    field = value;
    if (value)
        self.FreeNotification(value);
}

}  // namespace

bool MatchesWildcard(std::string_view name, std::string_view pattern)
{
    // "*.*" matches names without a dot too, as the system's matching does.
    if (pattern == "*.*")
        return true;
    // On a mismatch the match goes back to the last '*' and lets it absorb one more name
    // character. For "a*c" against "abbc", the '*' takes one 'b', then two, and then 'c' matches.
    // Comparison ignores case.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    const auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest of the name.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

const ClassInfo& TFileListBox::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TFileListBox>("TFileListBox", &TCustomListBox::StaticClass())
            .Property("Directory", &TFileListBox::Directory, &TFileListBox::SetDirectory)
            .Property("FileEdit", &TFileListBox::FileEdit, &TFileListBox::SetFileEdit)
            .Property("FileType", &TFileListBox::FileType, &TFileListBox::SetFileType)
            .Property("Mask", &TFileListBox::Mask, &TFileListBox::SetMask)
            .Property("ShowGlyphs", &TFileListBox::showGlyphs)
            .Property("OnChange", &TFileListBox::onChange)
            .Build();
    return info;
}

TFileListBox::TFileListBox(forms::TComponent* owner) : TCustomListBox(owner)
{
    // By default only ordinary files are listed.
    m_fileType.Include(ftNormal);
}

void TFileListBox::SetDirectory(const std::string& folder)
{
    m_directory = folder;
    Update();
}

void TFileListBox::SetMask(const std::string& mask)
{
    m_mask = mask.empty() ? "*.*" : mask;
    Update();
}

void TFileListBox::SetFileType(TFileType type)
{
    m_fileType = type;
    Update();
}

void TFileListBox::SetFileEdit(TCustomEdit* edit)
{
    Watch<TCustomEdit>(*this, m_fileEdit, edit);
    // Linking the edit shows the current mask in it, except while loading.
    if (m_fileEdit && !HasState(forms::csLoading))
        m_fileEdit->SetText(m_mask);
}

std::string TFileListBox::FileName() const
{
    if (ItemIndex() < 0 || static_cast<std::size_t>(ItemIndex()) >= Items()->Count())
        return {};
    // With an empty directory, WithBackslash adds nothing and only the item text is returned.
    return WithBackslash(m_directory) + (*Items())[ItemIndex()];
}

void TFileListBox::Update()
{
    if (HasState(forms::csLoading))
        return;
    IFileLister* files = ListerOf(*this, lister);
    std::vector<std::string> names;
    // Without a lister or a directory, the list is still refilled, and it ends up empty.
    if (files && !m_directory.empty()) {
        for (const std::string& pattern : SplitPatterns(m_mask)) {
            for (const FolderEntry& entry : files->List(m_directory, pattern)) {
                // The archive flag only says a backup is due: such files are ordinary ones.
                const bool plain =
                    !entry.folder && !entry.readOnly && !entry.hidden && !entry.system;
                // Each attribute the file has can earn it a place. For example, a read-only
                // archive file is listed under {ftArchive} but not under {ftNormal}, since it is
                // not plain.
                const bool wanted =
                    (entry.folder && m_fileType.Has(ftDirectory)) ||
                    (!entry.folder && ((plain && m_fileType.Has(ftNormal)) ||
                                       (entry.readOnly && m_fileType.Has(ftReadOnly)) ||
                                       (entry.archive && m_fileType.Has(ftArchive)) ||
                                       (entry.hidden && m_fileType.Has(ftHidden)) ||
                                       (entry.system && m_fileType.Has(ftSystem))));
                // Hidden and system files show only when asked for.
                const bool excluded = (entry.hidden && !m_fileType.Has(ftHidden)) ||
                                      (entry.system && !m_fileType.Has(ftSystem));
                // A file matched by several patterns is listed only once. Folder names are shown
                // in brackets.
                if (wanted && !excluded &&
                    std::find(names.begin(), names.end(), entry.name) == names.end())
                    names.push_back(entry.folder ? "[" + entry.name + "]" : entry.name);
            }
        }
    }
    // Items sort by byte value, so case matters.
    std::sort(names.begin(), names.end());
    Items()->SetItems(std::move(names));
    // Every refill clears the selection.
    SetItemIndex(-1);
}

void TFileListBox::Loaded()
{
    TCustomListBox::Loaded();
    Update();
}

void TFileListBox::ItemIndexFromWindow(std::int32_t index)
{
    TCustomListBox::ItemIndexFromWindow(index);
    // The edit receives the chosen item's text; OnChange fires even when nothing is selected.
    if (m_fileEdit && index >= 0)
        m_fileEdit->SetText((*Items())[index]);
    onChange(this);
}

void TFileListBox::Notification(forms::TComponent* component, forms::Operation operation)
{
    TCustomListBox::Notification(component, operation);
    if (operation == forms::Operation::Remove && component == m_fileEdit)
        m_fileEdit = nullptr;
}

const ClassInfo& TDirectoryListBox::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TDirectoryListBox>("TDirectoryListBox", &TCustomListBox::StaticClass())
            .Property("DirLabel", &TDirectoryListBox::DirLabel, &TDirectoryListBox::SetDirLabel)
            .Property("Directory", &TDirectoryListBox::Directory, &TDirectoryListBox::SetDirectory)
            .Property("FileList", &TDirectoryListBox::FileList, &TDirectoryListBox::SetFileList)
            .Property("OnChange", &TDirectoryListBox::onChange)
            .Build();
    return info;
}

TDirectoryListBox::TDirectoryListBox(forms::TComponent* owner) : TCustomListBox(owner) {}

void TDirectoryListBox::SetDirectory(const std::string& folder)
{
    // "C:\Windows\" becomes "C:\Windows" and "C:" becomes "C:\". "C:\" is only three characters
    // long, so it is kept as is.
    std::string cleaned = folder;
    // "C:" and "C:\" both mean the root; a trailing backslash elsewhere is dropped.
    if (cleaned.size() > 3 && cleaned.back() == '\\')
        cleaned.pop_back();
    if (cleaned.size() == 2 && cleaned[1] == ':')
        cleaned += '\\';
    m_directory = cleaned;
    Update();
    // While loading, the linked file list and label are left for Loaded to update.
    if (HasState(forms::csLoading))
        return;
    if (m_fileList)
        m_fileList->SetDirectory(m_directory);
    if (m_dirLabel)
        m_dirLabel->SetCaption(m_directory);
    onChange(this);
}

void TDirectoryListBox::SetDirLabel(TCustomLabel* label)
{
    Watch<TCustomLabel>(*this, m_dirLabel, label);
    if (m_dirLabel && !HasState(forms::csLoading))
        m_dirLabel->SetCaption(m_directory);
}

void TDirectoryListBox::SetFileList(TFileListBox* list)
{
    Watch<TFileListBox>(*this, m_fileList, list);
    if (m_fileList && !HasState(forms::csLoading))
        m_fileList->SetDirectory(m_directory);
}

std::string TDirectoryListBox::ItemFolder(std::size_t index) const
{
    if (index >= Items()->Count())
        return {};
    // The first m_ancestors items are the parts of the current path. Each one resolves to the path
    // up to its level. For "C:\Windows\System", index 0 gives "C:\" and index 1 gives
    // "C:\Windows". Later items are subfolders of the current directory.
    if (index < m_ancestors) {
        // Ancestor items: the path up to that level.
        std::string path;
        std::size_t level = 0, start = 0;
        while (level <= index && start <= m_directory.size()) {
            const std::size_t end = std::min(m_directory.find('\\', start), m_directory.size());
            path = m_directory.substr(0, end);
            start = end + 1;
            ++level;
        }
        return index == 0 ? WithBackslash(path) : path;
    }
    return WithBackslash(m_directory) + (*Items())[index];
}

void TDirectoryListBox::OpenFromWindow(std::int32_t index)
{
    // Opening an ancestor item moves up the tree, and opening a subfolder moves down into it.
    if (index >= 0)
        SetDirectory(ItemFolder(static_cast<std::size_t>(index)));
}

void TDirectoryListBox::Update()
{
    if (HasState(forms::csLoading))
        return;
    std::vector<std::string> items;
    std::size_t start = 0;
    // Each non-empty path part becomes one item. The first part gets a backslash so that the root
    // shows as "C:\".
    while (start < m_directory.size()) {
        std::size_t end = std::min(m_directory.find('\\', start), m_directory.size());
        std::string part = m_directory.substr(start, end - start);
        if (!part.empty())
            items.push_back(items.empty() ? part + "\\" : part);
        start = end + 1;
    }
    m_ancestors = items.size();
    if (IFileLister* files = ListerOf(*this, lister); files && !m_directory.empty()) {
        std::vector<std::string> folders;
        for (const FolderEntry& entry : files->List(m_directory, "*.*"))
            if (entry.folder)
                folders.push_back(entry.name);
        std::sort(folders.begin(), folders.end());
        items.insert(items.end(), folders.begin(), folders.end());
    }
    Items()->SetItems(std::move(items));
    // The last path item is the current folder, so it is the one selected.
    SetItemIndex(m_ancestors > 0 ? static_cast<std::int32_t>(m_ancestors) - 1 : -1);
}

void TDirectoryListBox::Loaded()
{
    TCustomListBox::Loaded();
    Update();
    // Loading skipped the pushes in the setters, so the linked controls get the directory here.
    if (m_fileList)
        m_fileList->SetDirectory(m_directory);
    if (m_dirLabel)
        m_dirLabel->SetCaption(m_directory);
}

void TDirectoryListBox::Notification(forms::TComponent* component, forms::Operation operation)
{
    TCustomListBox::Notification(component, operation);
    if (operation != forms::Operation::Remove)
        return;
    if (component == m_dirLabel)
        m_dirLabel = nullptr;
    if (component == m_fileList)
        m_fileList = nullptr;
}

const ClassInfo& TDriveComboBox::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TDriveComboBox>("TDriveComboBox", &TCustomComboBox::StaticClass())
            .Property("DirList", &TDriveComboBox::DirList, &TDriveComboBox::SetDirList)
            .Property("Drive", &TDriveComboBox::Drive, &TDriveComboBox::SetDrive)
            .Property("TextCase", &TDriveComboBox::textCase)
            .Build();
    return info;
}

TDriveComboBox::TDriveComboBox(forms::TComponent* owner) : TCustomComboBox(owner)
{
    SetStyle(csDropDownList);
}

void TDriveComboBox::SetDrive(char drive)
{
    // The drive is kept upper case, and Update compares the lister's letters against that form.
    m_drive = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
    Update();
    if (HasState(forms::csLoading))
        return;
    // Choosing a drive sends its root, such as "D:\", to the folder list.
    if (m_dirList)
        m_dirList->SetDirectory(std::string(1, m_drive) + ":\\");
    onChange(this);
}

void TDriveComboBox::SetDirList(TDirectoryListBox* list)
{
    Watch<TDirectoryListBox>(*this, m_dirList, list);
}

void TDriveComboBox::Update()
{
    if (HasState(forms::csLoading))
        return;
    std::vector<std::string> items;
    std::int32_t index = -1;
    if (IFileLister* files = ListerOf(*this, lister)) {
        for (char letter : files->Drives()) {
            // Only the shown text follows TextCase. The comparison with m_drive uses the letter as
            // the lister returned it.
            const char shown =
                textCase == tcLowerCase
                    ? static_cast<char>(std::tolower(static_cast<unsigned char>(letter)))
                    : letter;
            if (letter == m_drive)
                index = static_cast<std::int32_t>(items.size());
            items.push_back(std::string(1, shown) + ":");
        }
    }
    Items()->SetItems(std::move(items));
    SetItemIndex(index);
}

void TDriveComboBox::Loaded()
{
    TCustomComboBox::Loaded();
    Update();
}

void TDriveComboBox::ItemIndexFromWindow(std::int32_t index)
{
    TCustomComboBox::ItemIndexFromWindow(index);
    // The first character of the item text is the drive letter. SetDrive upper-cases it, so
    // lower-case display still works here.
    if (index >= 0 && !Text().empty())
        SetDrive(Text()[0]);
}

void TDriveComboBox::Notification(forms::TComponent* component, forms::Operation operation)
{
    TCustomComboBox::Notification(component, operation);
    if (operation == forms::Operation::Remove && component == m_dirList)
        m_dirList = nullptr;
}

const ClassInfo& TFilterComboBox::StaticClass()
{
    static const ClassInfo info =
        ClassBuilder<TFilterComboBox>("TFilterComboBox", &TCustomComboBox::StaticClass())
            .Property("FileList", &TFilterComboBox::FileList, &TFilterComboBox::SetFileList)
            .Property("Filter", &TFilterComboBox::Filter, &TFilterComboBox::SetFilter)
            .Build();
    return info;
}

TFilterComboBox::TFilterComboBox(forms::TComponent* owner) : TCustomComboBox(owner)
{
    SetStyle(csDropDownList);
    // The list is filled from the initial filter before any property is read.
    SetFilter(m_filter);
}

void TFilterComboBox::SetFilter(const std::string& filter)
{
    m_filter = filter;
    std::vector<std::string> descriptions;
    m_masks.clear();
    std::size_t start = 0;
    // Entries come in description|mask pairs. "Text|*.txt|All|*.*" gives the descriptions Text and
    // All with the masks *.txt and *.*. A trailing description with no bar after it is dropped.
    while (start < filter.size()) {
        const std::size_t bar = filter.find('|', start);
        if (bar == std::string::npos)
            break;
        const std::size_t end = std::min(filter.find('|', bar + 1), filter.size());
        descriptions.push_back(filter.substr(start, bar - start));
        m_masks.push_back(filter.substr(bar + 1, end - bar - 1));
        start = end + 1;
    }
    Items()->SetItems(std::move(descriptions));
    // The first filter is selected whenever there is one.
    SetItemIndex(Items()->Count() ? 0 : -1);
}

void TFilterComboBox::SetFileList(TFileListBox* list)
{
    Watch<TFileListBox>(*this, m_fileList, list);
    if (m_fileList && !HasState(forms::csLoading))
        m_fileList->SetMask(Mask());
}

std::string TFilterComboBox::Mask() const
{
    // With no valid selection, the mask is "*.*", which lists everything.
    if (ItemIndex() < 0 || static_cast<std::size_t>(ItemIndex()) >= m_masks.size())
        return "*.*";
    return m_masks[ItemIndex()];
}

void TFilterComboBox::ItemIndexFromWindow(std::int32_t index)
{
    TCustomComboBox::ItemIndexFromWindow(index);
    // Every choice the user makes sends the chosen mask on to the linked file list.
    if (m_fileList)
        m_fileList->SetMask(Mask());
}

void TFilterComboBox::Loaded()
{
    TCustomComboBox::Loaded();
    if (m_fileList)
        m_fileList->SetMask(Mask());
}

void TFilterComboBox::Notification(forms::TComponent* component, forms::Operation operation)
{
    TCustomComboBox::Notification(component, operation);
    if (operation == forms::Operation::Remove && component == m_fileList)
        m_fileList = nullptr;
}

}  // namespace setup::ui
