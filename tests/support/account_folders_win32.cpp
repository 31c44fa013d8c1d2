/*
 * Moves the account's two application data folders by rewriting the shell folder registry values,
 * and counts such moves across processes in a named shared mapping. MovedAppDataFolders saves each
 * value it overwrites under both shell folder keys, writes the test's folder into it, and restores
 * the saved values when destroyed. It marks a move begun in the counts before writing and ended
 * after restoring. OtherProcessesMoves compares the counts against a snapshot, subtracting this
 * process's own moves.
 */
#include "tests/support/account_folders_win32.h"

#include <shlobj.h>

#include <atomic>
#include <utility>

namespace testsupport {

class FolderMoveCounts
{
public:
    FolderMoveCounts()
    {
        // Every process opening the same name gets the same memory, which starts zeroed when a
        // page-file backed section is first created. The counts last only while some handle stays
        // open.
        m_mapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                         sizeof(Shared), kName);
        if (m_mapping)
            m_shared = static_cast<Shared*>(
                ::MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Shared)));
    }
    ~FolderMoveCounts()
    {
        if (m_shared)
            ::UnmapViewOfFile(m_shared);
        if (m_mapping)
            ::CloseHandle(m_mapping);
    }
    FolderMoveCounts(const FolderMoveCounts&) = delete;
    FolderMoveCounts& operator=(const FolderMoveCounts&) = delete;

    bool Open() const { return m_shared != nullptr; }
    void Begin()
    {
        // These are static, so a move made through one counts object and watched through another
        // in the same process still cancels out in the Others readings.
        ++s_ownBegun;
        ++s_ownActive;
        if (m_shared) {
            ::InterlockedIncrement(&m_shared->begun);
            ::InterlockedIncrement(&m_shared->active);
        }
    }
    void End()
    {
        if (m_shared)
            ::InterlockedDecrement(&m_shared->active);
        --s_ownActive;
    }
    // Those of other processes.
    long OthersBegun() const { return Read(m_shared->begun) - s_ownBegun; }
    long OthersActive() const { return Read(m_shared->active) - s_ownActive; }

private:
    struct Shared
    {
        LONG begun;   // moves made
        LONG active;  // moves not yet put back
    };
    static constexpr wchar_t kName[] = L"Local\\vontar-tests-account-folder-moves";
    // Exchanging 0 for 0 leaves the value unchanged either way and returns it, making this an
    // interlocked read.
    static long Read(LONG& value) { return ::InterlockedCompareExchange(&value, 0, 0); }
    // This process's own, which its tests make and watch one after the other.
    static inline std::atomic<long> s_ownBegun{0};
    static inline std::atomic<long> s_ownActive{0};

    HANDLE m_mapping = nullptr;
    Shared* m_shared = nullptr;
};

namespace {

constexpr wchar_t kUserShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
// The older key, which the shell writes its answers back into.
constexpr wchar_t kShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

bool SetText(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& text)
{
    return ::RegSetKeyValueW(root, key, name, REG_SZ, text.c_str(),
                             static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) ==
           ERROR_SUCCESS;
}

bool ShellAnswers(int folder, const std::wstring& expected)
{
    wchar_t path[MAX_PATH] = {};
    return ::SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path) == S_OK &&
           ::CompareStringOrdinal(path, -1, expected.c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

MovedAppDataFolders::MovedAppDataFolders(const std::wstring& local, const std::wstring& common)
    : m_counts(std::make_unique<FolderMoveCounts>())
{
    // Counted before the shell answers with the test's folders, uncounted once it no longer does.
    m_counts->Begin();
    const struct
    {
        HKEY root;
        const wchar_t* name;
        const std::wstring* folder;
    } moves[] = {{HKEY_CURRENT_USER, L"Local AppData", &local},
                 {HKEY_LOCAL_MACHINE, L"Common AppData", &common}};
    bool set = true;
    for (const auto& move : moves) {
        for (const wchar_t* key : {kUserShellFolders, kShellFolders}) {
            Value value{move.root, key, move.name, false, REG_NONE, {}};
            DWORD size = 0;
            // The value is queried twice: first for the size with no buffer, then into a buffer of
            // that size. RRF_NOEXPAND keeps an expandable value unexpanded, so restoring writes
            // back the same bytes and type.
            if (::RegGetValueW(move.root, key, move.name, RRF_RT_ANY | RRF_NOEXPAND, &value.type,
                               nullptr, &size) == ERROR_SUCCESS) {
                value.data.resize(size);
                value.present =
                    ::RegGetValueW(move.root, key, move.name, RRF_RT_ANY | RRF_NOEXPAND,
                                   &value.type, value.data.data(), &size) == ERROR_SUCCESS;
                value.data.resize(size);
            }
            // A value is saved even when it was absent; present stays false, so the destructor
            // deletes what was written over it.
            m_saved.push_back(std::move(value));
            // Each write is tried even after one fails, so all four values are saved and restored;
            // set only records that some write failed.
            set = SetText(move.root, key, move.name, *move.folder) && set;
        }
    }
    // This is true only when all four writes took and both shell lookups return the test's
    // folders, compared ordinally and ignoring case.
    m_moved = set && ShellAnswers(CSIDL_LOCAL_APPDATA, local) &&
              ShellAnswers(CSIDL_COMMON_APPDATA, common);
}

MovedAppDataFolders::~MovedAppDataFolders()
{
    for (const Value& value : m_saved) {
        if (value.present)
            ::RegSetKeyValueW(value.root, value.key.c_str(), value.name.c_str(), value.type,
                              value.data.data(), static_cast<DWORD>(value.data.size()));
        else
            ::RegDeleteKeyValueW(value.root, value.key.c_str(), value.name.c_str());
    }
    // The move ends only after every value is back, so watchers see it active for as long as the
    // registry holds the test's folders.
    m_counts->End();
}

OtherProcessesMoves::OtherProcessesMoves() : m_counts(std::make_unique<FolderMoveCounts>())
{
    if (m_counts->Open()) {
        m_activeAtStart = m_counts->OthersActive();
        m_begunAtStart = m_counts->OthersBegun();
    }
}

OtherProcessesMoves::~OtherProcessesMoves() = default;

std::string OtherProcessesMoves::Seen() const
{
    if (!m_counts->Open())
        return "the count of the account folders' moves could not be opened";
    if (m_activeAtStart > 0)
        return "another process had the account's folders moved when the watch began";
    // A rise in other processes' begun count catches a move made and undone entirely within the
    // watch, which the active count would miss.
    if (m_counts->OthersBegun() > m_begunAtStart)
        return "another process moved the account's folders while the watch lasted";
    return {};
}

}  // namespace testsupport
