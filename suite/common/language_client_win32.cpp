/*
 * Finds a base language library, asks it which language libraries exist, and serves texts and
 * bitmaps from those libraries. The constructor loads the base library and binds its exports. It
 * sizes and fills m_entries through GetAmountLanguages and GetLanguages, using buffers the client
 * owns, and then picks the current language by matching the base library's current code against
 * the entries' codes. Under KeepLoaded each language library is loaded once and kept. Under
 * LoadPerCall a library is loaded for each request and freed when it ends. Errors are shown
 * through IUserMessages and give empty or null results rather than exceptions.
 */
#include "suite/common/language_client_win32.h"

#include "core/cstring_abi.h"
#include "core/system_library_win32.h"
#include "suite/common/language_choice.h"
#include "suite/common/library_path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace suite {
namespace {

// A string result comes back through the caller's slot, as Microsoft's compiler returns one.
using StringByStringFunction = core::CStringW*(WINAPI*)(core::CStringW*, int, core::CStringArg);
using StringByStringWFunction = wchar_t*(WINAPI*)(int, const wchar_t*);
using BitmapIdFunction = int(WINAPI*)(int, core::CStringArg);

// The fixed first argument of every GetStringByString and GetStringByStringW call.
constexpr int kTextColumn = 1;
// The fixed first argument of every GetBitmapId call.
constexpr int kBitmapLanguage = 1;

// A null module gives a null function, so callers need to check only one pointer.
template <typename F>
F Bind(HMODULE module, const char* name)
{
    return module ? reinterpret_cast<F>(::GetProcAddress(module, name)) : nullptr;
}

// The CStringArgument holds the name in the library's string form for as long as the call runs.
int BitmapIdOf(BitmapIdFunction getBitmapId, std::wstring_view name)
{
    core::CStringArgument argument(name);
    return getBitmapId(kBitmapLanguage, argument.Pass());
}

}  // namespace

// Takes ownership of the block. It copies the text, then frees the block even if locking fails,
// and a null block gives "". A 12-byte block with no terminator yields at most 6 characters.
std::wstring TakeGlobalText(HGLOBAL block)
{
    if (!block)
        return {};
    std::wstring text;
    if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(block))) {
        // The block's own size bounds the text, terminated or not.
        const std::size_t capacity = ::GlobalSize(block) / sizeof(wchar_t);
        text.assign(chars, ::wcsnlen(chars, capacity));
        ::GlobalUnlock(block);
    }
    ::GlobalFree(block);
    return text;
}

// All the loading happens here; errors are shown, not thrown.
CVNTLanguageClient::CVNTLanguageClient(ISuiteLocator& locator, IUserMessages& messages,
                                       LanguageClientSetup setup)
    : m_locator(locator), m_messages(messages), m_setup(std::move(setup))
{
    Construct();
}

// Only entries loaded under KeepLoaded have a module; the name buffers belong to m_buffers.
CVNTLanguageClient::~CVNTLanguageClient()
{
    for (LanguageEntry& entry : m_entries) {
        if (entry.module)
            ::FreeLibrary(static_cast<HMODULE>(entry.module));
    }
}

// With a known suite folder, the path is joined and the folder is taken again from the joined
// path. Otherwise the name is appended directly to ModuleFolder.
void CVNTLanguageClient::Construct()
{
    std::wstring folder = m_locator.SuiteLibraryFolder(m_setup.baseLibrary);
    std::wstring path;
    if (!folder.empty()) {
        path = JoinLibraryPath(folder, m_setup.baseLibrary);
        folder = FolderOfPath(path);
    } else {
        folder = m_locator.ModuleFolder();
        path = folder + m_setup.baseLibrary;
    }

    m_baseLibrary.Reset(core::LoadLibraryAtPath(path));
    if (!m_baseLibrary) {
        m_messages.Show(MissingLibraryMessage(m_setup.baseLibrary), {}, MessageIcon::Error);
        return;
    }
    if (!BindBaseExports())
        return;

    // The count is asked for first, so the entries and their buffers exist before GetLanguages
    // writes into them.
    const int offered = m_getAmountLanguages(folder.c_str(), m_setup.pattern.c_str(),
                                             m_setup.productVersion.c_str());
    if (offered <= 0) {
        m_messages.Show(L"No language files were found! Please reinstall your product.",
                        L"Resource not found", MessageIcon::Error);
    } else {
        AllocateEntries(offered);
        const int filled = m_getLanguages(folder.c_str(), m_setup.pattern.c_str(),
                                          m_setup.productVersion.c_str(), m_entries.data());
        // From here on every loop and index check uses m_count, not offered.
        m_count = ClampLanguageCount(filled, offered);
        // A failed load returns before any current language is chosen.
        if (m_setup.use == LanguageLibraryUse::KeepLoaded && !LoadEntryLibraries())
            return;
    }
    VNTGetCurrentLanguage();
}

// SetCurrentLanguage is bound only when the setup requires it. Any missing export releases the
// base library and clears all four pointers, so VNTGetCurrentLanguage then just returns the stored
// index.
bool CVNTLanguageClient::BindBaseExports()
{
    struct Export
    {
        const char* name;
        const wchar_t* wideName;
        FARPROC* slot;
    };
    const Export exports[] = {
        {"GetAmountLanguages", L"GetAmountLanguages",
         reinterpret_cast<FARPROC*>(&m_getAmountLanguages)},
        {"GetLanguages", L"GetLanguages", reinterpret_cast<FARPROC*>(&m_getLanguages)},
        {"GetCurrentLanguage", L"GetCurrentLanguage",
         reinterpret_cast<FARPROC*>(&m_getCurrentLanguage)},
        {"SetCurrentLanguage", L"SetCurrentLanguage", &m_setCurrentLanguage},
    };
    for (const Export& e : exports) {
        if (e.slot == &m_setCurrentLanguage && !m_setup.requireSetCurrentLanguage)
            continue;
        *e.slot = ::GetProcAddress(m_baseLibrary.Get(), e.name);
        if (!*e.slot) {
            m_messages.Show(MissingExportMessage(m_setup.baseLibrary, e.wideName), {},
                            MessageIcon::Error);
            m_baseLibrary.Reset();
            m_getAmountLanguages = nullptr;
            m_getLanguages = nullptr;
            m_getCurrentLanguage = nullptr;
            m_setCurrentLanguage = nullptr;
            return false;
        }
    }
    return true;
}

// Each entry gets four zeroed buffers of fixed size, so a field GetLanguages never writes reads as
// empty. Each buffer is a separate allocation, so the pointers stay valid when m_buffers grows.
void CVNTLanguageClient::AllocateEntries(int count)
{
    m_entries.assign(static_cast<std::size_t>(count), LanguageEntry{});
    for (LanguageEntry& entry : m_entries) {
        auto buffer = [this](std::size_t capacity) {
            m_buffers.emplace_back(new wchar_t[capacity]());
            return m_buffers.back().get();
        };
        entry.code = buffer(kCodeChars);
        entry.name = buffer(kNameChars);
        entry.path = buffer(kPathChars);
        entry.extra = buffer(kExtraChars);
    }
}

// The first library that will not load or lacks GetBitmapId stops the loop. Libraries loaded
// before it stay loaded until the destructor.
bool CVNTLanguageClient::LoadEntryLibraries()
{
    for (int i = 0; i < m_count; ++i) {
        LanguageEntry& entry = m_entries[static_cast<std::size_t>(i)];
        const std::wstring path = EntryPath(i);
        HMODULE module = core::LoadLibraryAtPath(path);
        entry.module = module;
        entry.getBitmapId = reinterpret_cast<void*>(Bind<FARPROC>(module, "GetBitmapId"));
        if (!entry.getBitmapId) {
            m_messages.Show(MissingExportMessage(m_setup.baseLibrary, L"GetBitmapId"), {},
                            MessageIcon::Error);
            return false;
        }
    }
    return true;
}

// The index must lie in [0, m_count).
std::wstring CVNTLanguageClient::EntryPath(int index) const
{
    const LanguageEntry& entry = m_entries[static_cast<std::size_t>(index)];
    // The base library wrote it; the buffer's size bounds it even without a terminator.
    return std::wstring(entry.path, ::wcsnlen(entry.path, kPathChars));
}

// Prints the current code to standard output. It then stores and returns the index
// ChooseLanguageIndex picks among the entries' codes.
int CVNTLanguageClient::VNTGetCurrentLanguage()
{
    if (!m_getCurrentLanguage)
        return m_currentIndex;
    const std::wstring current = TakeGlobalText(m_getCurrentLanguage());
    std::printf("VNTGetCurrentLanguage: %ls\n", current.c_str());
    std::vector<std::wstring_view> codes;
    for (int i = 0; i < m_count; ++i) {
        const LanguageEntry& entry = m_entries[static_cast<std::size_t>(i)];
        codes.emplace_back(entry.code, ::wcsnlen(entry.code, kCodeChars));
    }
    m_currentIndex = ChooseLanguageIndex(codes, current);
    return m_currentIndex;
}

// Binds the export on every call, because under LoadPerCall the module differs from call to call.
std::wstring CVNTLanguageClient::CallGetString(HMODULE module, std::wstring_view key)
{
    const auto getString = Bind<StringByStringFunction>(module, "GetStringByString");
    if (!getString) {
        m_messages.Show(MissingExportMessage(m_setup.baseLibrary, L"GetStringByString"), {},
                        MessageIcon::Error);
        return {};
    }
    // The callee releases the key; the result is released here, before the library can go.
    core::CStringResult result;
    core::CStringArgument argument(key);
    getString(result.Slot(), kTextColumn, argument.Pass());
    return std::wstring(result.View());
}

// The index goes through EntryIndexFor, so one outside the table reads entry 0. Under LoadPerCall
// the library is freed after CallGetString has copied the text.
std::wstring CVNTLanguageClient::GetString(std::wstring_view key, int languageIndex)
{
    if (m_count == 0)
        return {};
    const int index = EntryIndexFor(languageIndex, m_count);
    const std::wstring path = EntryPath(index);
    if (m_setup.use == LanguageLibraryUse::LoadPerCall) {
        core::UniqueModule module(core::LoadLibraryAtPath(path));
        if (!module) {
            m_messages.Show(MissingLanguageLibraryMessage(path), {}, MessageIcon::Error);
            return {};
        }
        return CallGetString(module.Get(), key);
    }
    HMODULE module = static_cast<HMODULE>(m_entries[static_cast<std::size_t>(index)].module);
    if (!module) {
        m_messages.Show(MissingLanguageLibraryMessage(path), {}, MessageIcon::Error);
        return {};
    }
    return CallGetString(module, key);
}

// Only under KeepLoaded, because the returned module handle must stay valid after the call. -1
// selects the current language.
std::optional<LanguageImage> CVNTLanguageClient::FindImage(std::wstring_view name,
                                                           int languageIndex)
{
    if (m_count == 0 || m_setup.use != LanguageLibraryUse::KeepLoaded)
        return std::nullopt;
    const int index = EntryIndexFor(languageIndex == -1 ? m_currentIndex : languageIndex, m_count);
    const LanguageEntry& entry = m_entries[static_cast<std::size_t>(index)];
    const auto getBitmapId = reinterpret_cast<BitmapIdFunction>(entry.getBitmapId);
    if (!entry.module || !getBitmapId) {
        m_messages.Show(MissingLibraryMessage(m_setup.baseLibrary), {}, MessageIcon::Error);
        return std::nullopt;
    }
    const int id = BitmapIdOf(getBitmapId, name);
    if (id == -1) {
        m_messages.Show(L"Could not locate image in dll. (GetBitmapId)", {}, MessageIcon::Error);
        return std::nullopt;
    }
    return LanguageImage{static_cast<HMODULE>(entry.module), id};
}

// Under LoadPerCall, -1 is not replaced by the current index. LoadBitmapW creates the bitmap
// before loadedHere frees the library on return.
HBITMAP CVNTLanguageClient::LoadBitmap(std::wstring_view name, int languageIndex)
{
    if (m_count == 0)
        return nullptr;
    // A requested index outside the table reads entry 0, as texts do.
    const int index = EntryIndexFor(
        languageIndex == -1 && m_setup.use == LanguageLibraryUse::KeepLoaded ? m_currentIndex
                                                                             : languageIndex,
        m_count);
    core::UniqueModule loadedHere;
    HMODULE module = static_cast<HMODULE>(m_entries[static_cast<std::size_t>(index)].module);
    if (m_setup.use == LanguageLibraryUse::LoadPerCall) {
        loadedHere.Reset(core::LoadLibraryAtPath(EntryPath(index)));
        module = loadedHere.Get();
    }
    const auto getBitmapId = Bind<BitmapIdFunction>(module, "GetBitmapId");
    if (!getBitmapId) {
        m_messages.Show(MissingLibraryMessage(m_setup.baseLibrary), {}, MessageIcon::Error);
        return nullptr;
    }
    const int id = BitmapIdOf(getBitmapId, name);
    if (id == -1) {
        m_messages.Show(L"Could not locate image in dll.", {}, MessageIcon::Error);
        return nullptr;
    }
    return ::LoadBitmapW(module, MAKEINTRESOURCEW(id));
}

std::wstring CVNTLanguageClient::BaseLibraryPathForCode()
{
    return SuiteLibraryPath(m_locator.SuiteLibraryFolder(m_setup.baseLibrary),
                            m_locator.ModuleFolder(), m_setup.baseLibrary);
}

// Loads the base library anew for this one call, apart from m_baseLibrary, and frees it on return.
std::wstring CVNTLanguageClient::GetCurrentLanguageCode()
{
    core::UniqueModule base(core::LoadLibraryAtPath(BaseLibraryPathForCode()));
    const auto getCurrent = Bind<CurrentFunction>(base.Get(), "GetCurrentLanguage");
    if (!getCurrent) {
        m_messages.Show(MissingLibraryMessage(m_setup.baseLibrary), {}, MessageIcon::Error);
        return {};
    }
    return TakeGlobalText(getCurrent());
}

// Always uses the current language, loading its library for this call whatever the use mode. The
// text is copied into malloc memory, which the caller must release with free, before the library
// is freed. A null text gives an empty copy.
wchar_t* CVNTLanguageClient::GetStringW(std::wstring_view key)
{
    if (m_count == 0)
        return nullptr;
    const std::wstring path = EntryPath(EntryIndexFor(m_currentIndex, m_count));
    core::UniqueModule module(core::LoadLibraryAtPath(path));
    if (!module) {
        m_messages.Show(MissingLanguageLibraryMessage(path), {}, MessageIcon::Error);
        return nullptr;
    }
    const auto getStringW = Bind<StringByStringWFunction>(module.Get(), "GetStringByStringW");
    if (!getStringW) {
        m_messages.Show(MissingExportMessage(m_setup.baseLibrary, L"GetStringByStringW"), {},
                        MessageIcon::Error);
        return nullptr;
    }
    const std::wstring keyText(key);
    const wchar_t* text = getStringW(kTextColumn, keyText.c_str());
    const std::size_t length = text ? std::wcslen(text) : 0;
    auto* copy = static_cast<wchar_t*>(std::malloc((length + 1) * sizeof(wchar_t)));
    if (!copy)
        return nullptr;
    if (length)
        std::memcpy(copy, text, length * sizeof(wchar_t));
    copy[length] = L'\0';
    return copy;
}

// The receiver gets the "Language_codes" text of that language, or "" on any error.
void CVNTLanguageClient::ApplyLanguageCodes(const std::function<void(std::wstring_view)>& receiver,
                                            int languageIndex)
{
    receiver(GetString(L"Language_codes", languageIndex));
}

}  // namespace suite
