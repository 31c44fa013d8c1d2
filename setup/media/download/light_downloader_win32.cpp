/*
 * Drives the system URL-download service, loaded at run time, to fetch one address into its cache,
 * into a given file, or into a name derived from the address under a folder. Download sets up COM,
 * the credentials split out of the address, and a UrlCallback that forwards the service's events
 * to a LightBinding. LightTransferControl is shared between that callback and whoever wants to
 * stop the transfer. It holds the service's binding so that RequestStop can abort it, and once it
 * reports the transfer ended, the callback stops reaching the binding. DownloadToCache wraps
 * Download for the cache case and packs the outcome into a LightResult.
 */
#include "setup/media/download/light_downloader_win32.h"

#include <urlmon.h>
#include <windows.h>

#include <stdexcept>

#include "core/scope_guard.h"
#include "core/system_library_win32.h"
#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/media/download/light_status.h"

namespace download {

namespace {

using DownloadToFileFunction = HRESULT(WINAPI*)(LPUNKNOWN, LPCSTR, LPCSTR, DWORD,
                                                LPBINDSTATUSCALLBACK);
using DownloadToCacheFileFunction = HRESULT(WINAPI*)(LPUNKNOWN, LPCSTR, LPSTR, DWORD, DWORD,
                                                     LPBINDSTATUSCALLBACK);
using SetOptionFunction = BOOL(WINAPI*)(void*, DWORD, void*, DWORD);

constexpr DWORD kOptionUserName = 28;
constexpr DWORD kOptionPassword = 29;

std::string SystemText(HRESULT code)
{
    char* buffer = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    // The system allocates the buffer. A code with no message gives an empty text.
    std::string text = length == 0 ? std::string() : std::string(buffer, length);
    ::LocalFree(buffer);
    // Strips the line break and blanks that system messages end with.
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string Narrow(LPCWSTR text)
{
    // A null text from the service becomes an empty string.
    return text == nullptr ? std::string() : core::WideToAnsi(text);
}

// The status callback the service calls during the transfer. It also negotiates the HTTP
// transaction, which is the only place the service tells the server's status. The service holds
// it by reference count, so it may outlive the transfer's thread: once that thread was ended by
// force it answers every call without reaching the binding, which lived on that thread's stack.
class UrlCallback : public IBindStatusCallback, public IHttpNegotiate
{
public:
    // Holds the binding by reference; Abandoned keeps every call away from it once the control
    // reports the transfer ended.
    UrlCallback(LightBinding& binding, std::shared_ptr<LightTransferControl> control)
        : m_binding(binding), m_control(std::move(control))
    {}
    virtual ~UrlCallback() = default;

    // Both interfaces come from one object, so the service can query IHttpNegotiate from the
    // status callback it was given.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        *object = nullptr;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IBindStatusCallback))
            *object = static_cast<IBindStatusCallback*>(this);
        else if (IsEqualIID(iid, IID_IHttpNegotiate))
            *object = static_cast<IHttpNegotiate*>(this);
        else
            return E_NOINTERFACE;
        // Every successful query adds a reference, which the receiver must release.
        AddRef();
        return S_OK;
    }
    // Changed atomically, so references taken and dropped on different threads stay counted
    // correctly.
    ULONG STDMETHODCALLTYPE AddRef() override { return ::InterlockedIncrement(&m_references); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = ::InterlockedDecrement(&m_references);
        // The last Release deletes the object.
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE OnStartBinding(DWORD, IBinding* serviceBinding) override
    {
        if (Abandoned())
            return E_ABORT;
        // The control refuses the start once a stop was requested. Otherwise it keeps the service
        // binding so that a later RequestStop can abort it.
        if (m_control && !m_control->Started(serviceBinding))
            return E_ABORT;
        return m_binding.Begin();
    }
    HRESULT STDMETHODCALLTYPE GetPriority(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnLowResource(DWORD) override
    {
        // After the transfer ended, low-resource notices are acknowledged without reaching the
        // binding.
        return Abandoned() ? S_OK : m_binding.LowResource();
    }
    HRESULT STDMETHODCALLTYPE OnProgress(ULONG progress, ULONG progressMax, ULONG status,
                                         LPCWSTR text) override
    {
        if (Abandoned())
            return E_ABORT;
        return m_binding.Progress(progress, progressMax, static_cast<int>(status), Narrow(text));
    }
    HRESULT STDMETHODCALLTYPE OnStopBinding(HRESULT result, LPCWSTR) override
    {
        if (Abandoned())
            return S_OK;
        // The control drops its hold on the service binding before the end is reported, so a
        // RequestStop after this finds nothing to abort.
        if (m_control)
            m_control->Stopped();
        m_binding.Stop(result, SystemText(result));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetBindInfo(DWORD*, BINDINFO*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE OnObjectAvailable(REFIID, IUnknown*) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE BeginningTransaction(LPCWSTR, LPCWSTR, DWORD,
                                                   LPWSTR* additionalHeaders) override
    {
        // No extra request headers are added.
        if (additionalHeaders != nullptr)
            *additionalHeaders = nullptr;
        return Abandoned() ? E_ABORT : S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnResponse(DWORD status, LPCWSTR, LPCWSTR,
                                         LPWSTR* additionalHeaders) override
    {
        if (additionalHeaders != nullptr)
            *additionalHeaders = nullptr;
        if (Abandoned())
            return E_ABORT;
        // The only place the server's status code reaches the binding, which Download later reads
        // through HttpStatus.
        m_binding.Response(static_cast<int>(status));
        return S_OK;
    }

private:
    bool Abandoned() const { return m_control && m_control->Ended(); }

    LightBinding& m_binding;
    const std::shared_ptr<LightTransferControl> m_control;
    // Starts at 1 for the reference Download releases through its guard.
    LONG m_references = 1;
};

// The process-wide credentials of the system's Internet functions, set for one transfer.
class TransferCredentials
{
public:
    bool Set(const UrlCredentials& credentials)
    {
        // An address without a user leaves the options alone and succeeds; the destructor then
        // does nothing.
        if (credentials.user.empty())
            return true;
        // m_library keeps the library loaded for this object's lifetime, so m_setOption stays
        // valid for the destructor.
        m_library.Reset(core::LoadSystemLibrary(L"wininet.dll"));
        if (!m_library)
            return false;
        m_setOption = reinterpret_cast<SetOptionFunction>(
            ::GetProcAddress(m_library.Get(), "InternetSetOptionA"));
        if (m_setOption == nullptr)
            return false;
        // Copied because the option call takes non-const buffers.
        std::string user = credentials.user, password = credentials.password;
        m_setOption(nullptr, kOptionUserName, user.data(), static_cast<DWORD>(user.size()));
        m_setOption(nullptr, kOptionPassword, password.data(), static_cast<DWORD>(password.size()));
        m_set = true;
        return true;
    }
    ~TransferCredentials()
    {
        // The options are process-wide, so both are cleared after the transfer, but only when Set
        // stored them.
        if (!m_set)
            return;
        m_setOption(nullptr, kOptionUserName, nullptr, 0);
        m_setOption(nullptr, kOptionPassword, nullptr, 0);
    }

private:
    core::UniqueModule m_library;
    SetOptionFunction m_setOption = nullptr;
    bool m_set = false;
};

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // Blank or empty text gives an empty string.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

LightTransferControl::~LightTransferControl()
{
    // A binding still held belongs to a thread ended by force: it is not touched from here.
    if (m_binding != nullptr && !m_ended.load())
        m_binding->Release();
}

void LightTransferControl::RequestStop()
{
    IBinding* binding = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Only the first request acts; later ones return at once.
        if (m_stop)
            return;
        m_stop = true;
        binding = m_binding;
        // The extra reference keeps the binding alive after the lock is left, even if Stopped
        // releases the control's own reference meanwhile.
        if (binding != nullptr)
            binding->AddRef();
    }
    // Outside the lock: the service may report the end at once, which takes it.
    if (binding != nullptr) {
        binding->Abort();
        binding->Release();
    }
}

bool LightTransferControl::Started(IBinding* binding)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A stop requested before the service started refuses the start, which makes OnStartBinding
    // abort.
    if (m_stop)
        return false;
    // Replaces any binding held from before and releases it.
    if (m_binding != nullptr)
        m_binding->Release();
    m_binding = binding;
    if (m_binding != nullptr)
        m_binding->AddRef();
    return true;
}

void LightTransferControl::Stopped()
{
    IBinding* binding = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Takes the binding out under the lock and releases it outside, as RequestStop does.
        std::swap(binding, m_binding);
    }
    if (binding != nullptr)
        binding->Release();
}

bool LightDownloaderWin32::Download(bool useCache, bool& available)
{
    // Set to false only when the service library, its exports or the credential option cannot be
    // had. A failed transfer leaves it true.
    available = true;
    m_httpStatus = 0;
    // CoUninitialize is paired only with a successful CoInitialize, which includes S_FALSE when
    // COM was already set up on this thread.
    const HRESULT com = ::CoInitialize(nullptr);
    // Suppresses the system's critical-error dialogs during the transfer; the guard restores the
    // previous mode.
    const UINT errorMode = ::SetErrorMode(SEM_FAILCRITICALERRORS);
    const core::ScopeGuard restore([&] {
        ::SetErrorMode(errorMode);
        if (SUCCEEDED(com))
            ::CoUninitialize();
    });

    const core::UniqueModule service(core::LoadSystemLibrary(serviceLibrary.c_str()));
    // Never unloaded again: a stopped transfer's request may still be answered later, and the
    // service's threads would then run code that is gone.
    HMODULE pinned = nullptr;
    // Pinning keeps the module loaded after the UniqueModule releases its own reference.
    if (service)
        ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                             reinterpret_cast<LPCWSTR>(service.Get()), &pinned);
    const auto toFile = service ? reinterpret_cast<DownloadToFileFunction>(
                                      ::GetProcAddress(service.Get(), "URLDownloadToFileA"))
                                : nullptr;
    const auto toCache = service ? reinterpret_cast<DownloadToCacheFileFunction>(
                                       ::GetProcAddress(service.Get(), "URLDownloadToCacheFileA"))
                                 : nullptr;
    // A missing export marks the service unavailable, which sends DownloadFile to HTTP.
    if (toFile == nullptr || toCache == nullptr) {
        available = false;
        return false;
    }

    LightBinding binding(events);
    // Created with one reference, which the guard releases when Download returns. References the
    // service still holds keep the object alive beyond that.
    UrlCallback* callback = new UrlCallback(binding, control);
    const core::ScopeGuard release([&] { callback->Release(); });
    // Credentials embedded in the address are set as options; the address without them is what
    // gets fetched.
    const UrlCredentials split = SplitUrlCredentials(url);
    TransferCredentials credentials;
    if (!credentials.Set(split)) {
        available = false;
        return false;
    }
    const std::string address = Trimmed(split.url);

    HRESULT result = E_FAIL;
    if (useCache) {
        // The service writes the cache file's path into this buffer, at most MAX_PATH characters.
        char cacheFile[MAX_PATH] = {};
        result = toCache(nullptr, address.c_str(), cacheFile, MAX_PATH, 0, callback);
        // filePath is overwritten: it names the cache file after success and is empty after
        // failure.
        filePath = SUCCEEDED(result) ? cacheFile : "";
    } else if (!filePath.empty()) {
        result = toFile(nullptr, address.c_str(), filePath.c_str(), 0, callback);
    } else {
        // The decoded name could name a parent folder: only a plain name goes below the folder.
        const std::string name = SafeFileNameFromUrl(address);
        std::string folder = Trimmed(destinationFolder);
        if (!folder.empty() && folder.back() != '\\')
            folder += '\\';
        // With no usable name, result stays E_FAIL and nothing is fetched.
        if (!name.empty())
            result = toFile(nullptr, address.c_str(), (folder + name).c_str(), 0, callback);
    }
    // The status the callback recorded in OnResponse.
    m_httpStatus = binding.HttpStatus();
    // Out of memory becomes an exception rather than a false return.
    if (result == E_OUTOFMEMORY)
        throw std::runtime_error(SystemText(result));
    // Rethrows whatever the binding recorded during the transfer, before the result is judged.
    binding.RethrowRecorded();
    // Only S_OK counts; any other success code returns false.
    return result == S_OK;
}

LightResult LightDownloaderWin32::DownloadToCache(
    const std::string& address, const std::function<bool(const LightReport&)>& onProgress,
    bool& available)
{
    url = address;
    // Adapts the caller's handler: a false answer from it sets the cancel flag.
    events.onProgress = [&](const LightReport& report, const std::string&, bool& cancel) {
        cancel = !onProgress(report);
    };
    // Cleared on return, since the handler refers to onProgress, which does not outlive this call.
    const core::ScopeGuard forget([&] { events.onProgress = nullptr; });
    LightResult result;
    result.completed = Download(true, available);
    result.httpStatus = m_httpStatus;
    // The cache path is passed on only when the download completed.
    result.cacheFile = result.completed ? filePath : std::string();
    return result;
}

}  // namespace download
