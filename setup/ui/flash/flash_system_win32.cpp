/*
 * Implements the Win32 side of the Flash system: finding player files under a folder, reading
 * their version and first bytes, copying and registering them, and hosting a player control inside
 * a frame. CreatePlayer joins OLE, loads atl.dll's host window class once per process, creates the
 * control from its class id, attaches it to a child AtlAxWin window the size of the frame's client
 * area, and wraps both in a HostedPlayer. HostedPlayer drives the control through IDispatch, using
 * fixed dispatch ids for the two properties it puts and names for the methods it calls. It
 * destroys the host window when it goes. The OLE join is undone in the destructor only if it
 * succeeded.
 */
#include "setup/ui/flash/flash_system_win32.h"

#include <ole2.h>
#include <oleauto.h>
#include <windows.h>

#include "core/file_version_win32.h"
#include "core/system_library_win32.h"
#include "core/unique_handle.h"
#include "setup/rtl/fault_guard_win32.h"
#include "setup/rtl/whole_file_win32.h"
#include "setup/ui/framework/window_peer_win32.h"

namespace setup::ui {

namespace {

// Dispatch ids that SetMovie and SetLoop put directly, without asking the control for them by
// name.
constexpr DISPID kMovieProperty = 102;
constexpr DISPID kLoopProperty = 106;

using AtlAxWinInitProc = BOOL(WINAPI*)();
using AtlAxAttachControlProc = HRESULT(WINAPI*)(IUnknown*, HWND, IUnknown**);

// atl.dll's host window class, loaded once per process and kept: windows of it may outlive any
// one frame.
struct AtlHost
{
    AtlAxAttachControlProc attach = nullptr;
    bool ready = false;
};

const AtlHost& Atl()
{
    // The lambda runs once, on the first call. A missing DLL or entry point leaves ready false,
    // and every later call gets that same result without trying again.
    static const AtlHost host = [] {
        AtlHost loaded;
        HMODULE atl = core::LoadSystemLibrary(L"atl.dll");
        if (!atl)
            return loaded;
        auto init = reinterpret_cast<AtlAxWinInitProc>(::GetProcAddress(atl, "AtlAxWinInit"));
        loaded.attach =
            reinterpret_cast<AtlAxAttachControlProc>(::GetProcAddress(atl, "AtlAxAttachControl"));
        // Short-circuit order matters here: AtlAxWinInit runs only when both entry points were
        // found, and ready is true only if it also succeeds.
        loaded.ready = init && loaded.attach && init();
        return loaded;
    }();
    return host;
}

// Owns one reference to a COM interface and releases it in Reset and in the destructor. Copying is
// deleted so the reference is released exactly once.
template <class Interface>
class ComRef
{
public:
    ComRef() = default;
    ~ComRef() { Reset(); }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    Interface* Get() const { return m_pointer; }
    Interface* operator->() const { return m_pointer; }
    // Any reference already held is released before the slot is handed out, so filling the same
    // ComRef again does not leak the first reference.
    Interface** Out()
    {
        Reset();
        return &m_pointer;
    }
    void Reset()
    {
        if (m_pointer)
            m_pointer->Release();
        m_pointer = nullptr;
    }

private:
    Interface* m_pointer = nullptr;
};

class BString
{
public:
    // Converts in the ANSI code page in two passes. The first pass measures the text including its
    // terminator: "a.swf" gives 6, so the BSTR is allocated for 5 characters (SysAllocStringLen
    // adds its own terminator) and the second pass writes all 6. A failed measurement (0) gives an
    // empty BSTR.
    explicit BString(const std::string& text)
    {
        const int length = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
        m_text = ::SysAllocStringLen(nullptr, static_cast<UINT>(length > 0 ? length - 1 : 0));
        if (m_text && length > 0)
            ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, m_text, length);
    }
    ~BString() { ::SysFreeString(m_text); }
    BString(const BString&) = delete;
    BString& operator=(const BString&) = delete;
    BSTR Get() const { return m_text; }

private:
    BSTR m_text = nullptr;
};

class HostedPlayer final : public IFlashPlayer
{
public:
    // Either QueryInterface may fail, leaving its ComRef null. Put and Call then return false, and
    // Activate falls back to the host's child window.
    HostedPlayer(HWND host, IUnknown& control) : m_host(host)
    {
        control.QueryInterface(IID_IDispatch, reinterpret_cast<void**>(m_dispatch.Out()));
        control.QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(m_inPlace.Out()));
    }
    // The interfaces are released before the host window is destroyed.
    ~HostedPlayer() override
    {
        m_dispatch.Reset();
        m_inPlace.Reset();
        // The host window lets go of the control as it goes.
        ::DestroyWindow(m_host);
    }

    // The BSTR stays owned by text, so the VARIANT is not cleared here; it stays valid until Put
    // returns.
    bool SetMovie(const std::string& path) override
    {
        BString text(path);
        VARIANT value;
        ::VariantInit(&value);
        value.vt = VT_BSTR;
        value.bstrVal = text.Get();
        return Put(kMovieProperty, value);
    }

    // The call is made by name as either a method or a property get, and the result is coerced in
    // place to a 32-bit integer. A failed call or a failed coercion gives nullopt. VariantClear
    // then frees whatever the result held.
    std::optional<int> PercentLoaded() override
    {
        VARIANT result;
        ::VariantInit(&result);
        if (!Call(L"PercentLoaded", DISPATCH_METHOD | DISPATCH_PROPERTYGET, &result))
            return std::nullopt;
        std::optional<int> percent;
        if (SUCCEEDED(::VariantChangeType(&result, &result, 0, VT_I4)))
            percent = result.lVal;
        ::VariantClear(&result);
        return percent;
    }

    bool SetLoop(bool loop) override
    {
        VARIANT value;
        ::VariantInit(&value);
        value.vt = VT_BOOL;
        value.boolVal = loop ? VARIANT_TRUE : VARIANT_FALSE;
        return Put(kLoopProperty, value);
    }

    void Play() override { Call(L"Play", DISPATCH_METHOD, nullptr); }
    void Stop() override { Call(L"Stop", DISPATCH_METHOD, nullptr); }

    void Place(const TRect& bounds) override
    {
        ::MoveWindow(m_host, bounds.left, bounds.top, bounds.Width(), bounds.Height(), TRUE);
    }

    // Picks the target of a left-button-down message in this order: the control's own in-place
    // window, then the host's first child, then the host window itself.
    void Activate() override
    {
        HWND window = nullptr;
        if (!m_inPlace.Get() || FAILED(m_inPlace->GetWindow(&window)) || !window)
            window = ::GetWindow(m_host, GW_CHILD);
        ::SendMessageA(window ? window : m_host, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    }

private:
    // IDispatch requires the single argument of a property put to be named DISPID_PROPERTYPUT, so
    // DISPPARAMS has one argument and one named argument.
    bool Put(DISPID property, VARIANT& value)
    {
        if (!m_dispatch.Get())
            return false;
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS parameters{&value, &named, 1, 1};
        return SUCCEEDED(m_dispatch->Invoke(property, IID_NULL, LOCALE_USER_DEFAULT,
                                            DISPATCH_PROPERTYPUT, &parameters, nullptr, nullptr,
                                            nullptr));
    }

    // The id is looked up by name on every call, then invoked with no arguments. The result may be
    // null when the caller ignores it.
    bool Call(const wchar_t* name, WORD flags, VARIANT* result)
    {
        if (!m_dispatch.Get())
            return false;
        auto* names = const_cast<LPOLESTR>(name);
        DISPID id = DISPID_UNKNOWN;
        if (FAILED(m_dispatch->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id)))
            return false;
        DISPPARAMS none{};
        return SUCCEEDED(m_dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &none, result,
                                            nullptr, nullptr));
    }

    HWND m_host;
    ComRef<IDispatch> m_dispatch;
    ComRef<IOleInPlaceObject> m_inPlace;
};

// Appends the folder's non-directory matches first, then recurses into each subfolder. Subfolders
// are found by a separate "*" search, since the pattern need not match folder names. Every path is
// the folder joined to the name with one backslash.
void FindBelow(const std::string& folder, const std::string& pattern,
               std::vector<std::string>& found)
{
    WIN32_FIND_DATAA data{};
    // A folder with no matches gives an invalid handle and skips only this loop; its subfolders
    // are still searched.
    if (core::UniqueFind files(::FindFirstFileA((folder + "\\" + pattern).c_str(), &data)); files) {
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                found.push_back(folder + "\\" + data.cFileName);
        } while (::FindNextFileA(files.Get(), &data));
    }
    core::UniqueFind folders(::FindFirstFileA((folder + "\\*").c_str(), &data));
    if (!folders)
        return;
    do {
        const std::string name = data.cFileName;
        // Links to folders elsewhere are not followed: they can loop.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && name != "." && name != "..")
            FindBelow(folder + "\\" + name, pattern, found);
    } while (::FindNextFileA(folders.Get(), &data));
}

}  // namespace

Win32FlashSystem::Win32FlashSystem() = default;

// SUCCEEDED also counts S_FALSE, returned when OLE was already initialized on the thread; that
// call also needs its matching OleUninitialize.
Win32FlashSystem::~Win32FlashSystem()
{
    if (m_oleJoined)
        ::OleUninitialize();
}

// GetSystemDirectoryA returns the length without the terminator, or the size it needs when the
// buffer is too small. Both zero and a length of MAX_PATH or more give an empty string.
std::string Win32FlashSystem::SystemFolder()
{
    char folder[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryA(folder, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::string(folder, length) : std::string();
}

// One trailing backslash is dropped so the joins in FindBelow stay single: "C:\\Windows\\"
// searches "C:\\Windows\\*.ocx". An empty folder gives an empty list without any search.
std::vector<std::string> Win32FlashSystem::FindFilesBelow(const std::string& folder,
                                                          const std::string& pattern)
{
    std::vector<std::string> found;
    if (!folder.empty())
        FindBelow(folder.back() == '\\' ? folder.substr(0, folder.size() - 1) : folder, pattern,
                  found);
    return found;
}

std::optional<std::uint64_t> Win32FlashSystem::FileVersion(const std::string& path)
{
    DWORD ignored = 0;
    const DWORD size = core::GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    std::vector<std::uint8_t> block(size);
    if (!core::GetFileVersionInfoA(path.c_str(), 0, size, block.data()))
        return std::nullopt;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!core::VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&info), &length) ||
        !info || length < sizeof(VS_FIXEDFILEINFO))
        return std::nullopt;
    return (static_cast<std::uint64_t>(info->dwFileVersionMS) << 32) | info->dwFileVersionLS;
}

bool Win32FlashSystem::CopyOver(const std::string& from, const std::string& to)
{
    return rtl::CopyAsWholeFile(from, to);
}

// Registration counts only when the entry point exists, CallGuarded reports that the call
// completed, and the HRESULT succeeds. result starts as E_FAIL so an interrupted call stays a
// failure. The library is freed whatever the outcome.
bool Win32FlashSystem::RegisterServer(const std::string& path)
{
    HMODULE library = core::LoadLibraryAtPath(path);
    if (!library)
        return false;
    using RegisterProc = HRESULT(STDAPICALLTYPE*)();
    auto registerServer =
        reinterpret_cast<RegisterProc>(::GetProcAddress(library, "DllRegisterServer"));
    // A player that faults while it registers fails the registration, not the setup.
    HRESULT result = E_FAIL;
    const bool called =
        registerServer && setup::rtl::CallGuarded([&] { result = registerServer(); });
    const bool registered = called && SUCCEEDED(result);
    ::FreeLibrary(library);
    return registered;
}

// Reads up to count bytes in one ReadFile and shrinks the vector to the bytes actually read, so a
// short file gives fewer. A failed open or read gives an empty vector.
std::vector<std::uint8_t> Win32FlashSystem::ReadFileStart(const std::string& path,
                                                          std::size_t count)
{
    core::UniqueFile file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return {};
    std::vector<std::uint8_t> bytes(count);
    DWORD read = 0;
    if (!::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(count), &read, nullptr))
        return {};
    bytes.resize(read);
    return bytes;
}

// Returns a PlayerCreation with no player on any failure. notRegistered is set only when
// CoCreateInstance fails. OLE joining is retried on each call until it succeeds, and HandleNeeded
// runs first so the frame has a window to parent the host.
PlayerCreation Win32FlashSystem::CreatePlayer(TFlashFrame& frame)
{
    PlayerCreation created;
    if (!m_oleJoined)
        m_oleJoined = SUCCEEDED(::OleInitialize(nullptr));
    frame.HandleNeeded();
    const AtlHost& atl = Atl();
    if (!atl.ready)
        return created;
    CLSID playerClass{};
    // A braced CLSID string has 38 characters plus its terminator, which fits in the 64-character
    // buffer.
    wchar_t classText[64] = {};
    ::MultiByteToWideChar(CP_ACP, 0, kFlashPlayerClassId, -1, classText, 64);
    if (FAILED(::CLSIDFromString(classText, &playerClass)))
        return created;
    ComRef<IUnknown> control;
    if (FAILED(::CoCreateInstance(playerClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                  reinterpret_cast<void**>(control.Out())))) {
        created.notRegistered = true;
        return created;
    }
    const TRect client = frame.ClientRect();
    HWND host = ::CreateWindowExA(0, "AtlAxWin", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                                  client.Width(), client.Height(), WindowOf(frame), nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
    if (!host)
        return created;
    // No HostedPlayer owns the host window yet, so it is destroyed here. The control's reference
    // is released by its ComRef on return.
    if (FAILED(atl.attach(control.Get(), host, nullptr))) {
        ::DestroyWindow(host);
        return created;
    }
    // The player takes over the host window. The local ComRef still releases its own reference at
    // return, while the player keeps the interfaces it queried.
    created.player = std::make_unique<HostedPlayer>(host, *control.Get());
    return created;
}

}  // namespace setup::ui
