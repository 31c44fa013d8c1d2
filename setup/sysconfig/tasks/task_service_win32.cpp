/*
 * Implements the task service over the MSTask COM interfaces. Open starts COM on the calling
 * thread and creates the scheduler object, which the session calls use until Close releases it.
 * Work items and triggers are wrapped in handles that each own one COM reference, and trigger
 * records are copied to and from the platform structure field by field. Saves, activations and
 * deletions are retried while the job file is briefly shared. EnsureServiceRunning talks to the
 * service control manager and needs no open session.
 */
#include "setup/sysconfig/tasks/task_service_win32.h"

#include <windows.h>

#include <initguid.h>
#include <mstask.h>
#include <objidl.h>

#include <cstring>

#include "core/text_convert.h"

namespace setup::sysconfig::tasks {

namespace {

// TriggerRecord's default size of 48 mirrors this structure, so a record built by the wrapper
// carries the platform's size.
static_assert(sizeof(TASK_TRIGGER) == 48, "the trigger record has the platform's layout");

// Releases the reference once and nulls the pointer, so a second call does nothing.
template <typename T>
void ReleaseCom(T*& pointer)
{
    if (pointer) {
        pointer->Release();
        pointer = nullptr;
    }
}

// The scheduler service reads a job file as soon as it is written; a save, a load or a deletion
// that meets that read fails with a sharing violation for a moment. Such a call is tried again
// for a while.
template <typename Call>
HRESULT WhileShared(Call call)
{
    // This makes up to 41 calls with 25 ms pauses, so a file that stays shared gets about one
    // second before the sharing-violation code is returned. Any other result, success or failure,
    // ends the loop at once.
    HRESULT result = call();
    for (int attempt = 0; attempt < 40 && result == HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION);
         ++attempt) {
        ::Sleep(25);
        result = call();
    }
    return result;
}

// Writes the platform's own size rather than record.size, so a record whose size field was changed
// still goes out as 48 bytes. Every other field is copied unchanged.
TASK_TRIGGER ToPlatform(const TriggerRecord& record)
{
    TASK_TRIGGER trigger{};
    trigger.cbTriggerSize = sizeof(TASK_TRIGGER);
    trigger.Reserved1 = record.reserved1;
    trigger.wBeginYear = record.beginYear;
    trigger.wBeginMonth = record.beginMonth;
    trigger.wBeginDay = record.beginDay;
    trigger.wEndYear = record.endYear;
    trigger.wEndMonth = record.endMonth;
    trigger.wEndDay = record.endDay;
    trigger.wStartHour = record.startHour;
    trigger.wStartMinute = record.startMinute;
    trigger.MinutesDuration = record.minutesDuration;
    trigger.MinutesInterval = record.minutesInterval;
    trigger.rgFlags = record.flags;
    trigger.TriggerType = static_cast<TASK_TRIGGER_TYPE>(record.triggerType);
    // The type-specific part is a union on the platform side. Its four words are copied raw, so
    // daily, weekly and monthly layouts pass through without being interpreted here.
    static_assert(sizeof(trigger.Type) == sizeof(record.typeData));
    std::memcpy(&trigger.Type, record.typeData, sizeof(record.typeData));
    trigger.Reserved2 = record.reserved2;
    trigger.wRandomMinutesInterval = record.randomMinutesInterval;
    return trigger;
}

// Copies the reported size too, so records read back can be compared whole with operator==.
TriggerRecord FromPlatform(const TASK_TRIGGER& trigger)
{
    TriggerRecord record;
    record.size = trigger.cbTriggerSize;
    record.reserved1 = trigger.Reserved1;
    record.beginYear = trigger.wBeginYear;
    record.beginMonth = trigger.wBeginMonth;
    record.beginDay = trigger.wBeginDay;
    record.endYear = trigger.wEndYear;
    record.endMonth = trigger.wEndMonth;
    record.endDay = trigger.wEndDay;
    record.startHour = trigger.wStartHour;
    record.startMinute = trigger.wStartMinute;
    record.minutesDuration = trigger.MinutesDuration;
    record.minutesInterval = trigger.MinutesInterval;
    record.flags = trigger.rgFlags;
    record.triggerType = static_cast<std::uint32_t>(trigger.TriggerType);
    std::memcpy(record.typeData, &trigger.Type, sizeof(record.typeData));
    record.reserved2 = trigger.Reserved2;
    record.randomMinutesInterval = trigger.wRandomMinutesInterval;
    return record;
}

class Win32Trigger final : public ITriggerHandle
{
public:
    explicit Win32Trigger(ITaskTrigger* trigger) : m_trigger(trigger) {}
    ~Win32Trigger() override { ReleaseCom(m_trigger); }
    HResult GetTrigger(TriggerRecord& record) override
    {
        TASK_TRIGGER trigger{};
        // The size is filled in before the call. On failure the caller's record is left untouched.
        trigger.cbTriggerSize = sizeof(trigger);
        const HRESULT result = m_trigger->GetTrigger(&trigger);
        if (SUCCEEDED(result))
            record = FromPlatform(trigger);
        return result;
    }
    HResult SetTrigger(const TriggerRecord& record) override
    {
        TASK_TRIGGER trigger = ToPlatform(record);
        return m_trigger->SetTrigger(&trigger);
    }

private:
    ITaskTrigger* m_trigger;
};

class Win32Task final : public ITaskHandle
{
public:
    explicit Win32Task(ITask* task) : m_task(task) {}
    ~Win32Task() override { ReleaseCom(m_task); }
    HResult GetFlags(std::uint32_t& flags) override
    {
        DWORD value = 0;
        const HRESULT result = m_task->GetFlags(&value);
        flags = value;
        return result;
    }
    HResult SetFlags(std::uint32_t flags) override { return m_task->SetFlags(flags); }
    HResult SetApplicationName(const std::wstring& text) override
    {
        return m_task->SetApplicationName(text.c_str());
    }
    HResult SetParameters(const std::wstring& text) override
    {
        return m_task->SetParameters(text.c_str());
    }
    HResult SetWorkingDirectory(const std::wstring& text) override
    {
        return m_task->SetWorkingDirectory(text.c_str());
    }
    HResult SetAccountInformation(const std::wstring& user, const std::wstring& password) override
    {
        return m_task->SetAccountInformation(user.c_str(),
                                             password.empty() ? nullptr : password.c_str());
    }
    HResult CreateTrigger(std::unique_ptr<ITriggerHandle>& trigger) override
    {
        // The new trigger's position among the item's triggers is not passed on; callers reach it
        // only through GetTriggerCount and GetTrigger.
        WORD index = 0;
        ITaskTrigger* created = nullptr;
        const HRESULT result = m_task->CreateTrigger(&index, &created);
        if (SUCCEEDED(result))
            trigger = std::make_unique<Win32Trigger>(created);
        return result;
    }
    HResult DeleteTrigger(int index) override
    {
        // The index is narrowed to 16 bits, so only 0 through 65535 reach the platform as given.
        return m_task->DeleteTrigger(static_cast<WORD>(index));
    }
    HResult GetTriggerCount(int& count) override
    {
        WORD value = 0;
        const HRESULT result = m_task->GetTriggerCount(&value);
        count = value;
        return result;
    }
    HResult GetTrigger(int index, std::unique_ptr<ITriggerHandle>& trigger) override
    {
        ITaskTrigger* found = nullptr;
        const HRESULT result = m_task->GetTrigger(static_cast<WORD>(index), &found);
        if (SUCCEEDED(result))
            trigger = std::make_unique<Win32Trigger>(found);
        return result;
    }
    HResult Save() override
    {
        IPersistFile* file = nullptr;
        // Saving goes through the persistence interface of the same object. Save with a null name
        // and TRUE writes to the file the item already belongs to.
        HRESULT result = m_task->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
        if (SUCCEEDED(result)) {
            result = WhileShared([file] { return file->Save(nullptr, TRUE); });
            file->Release();
        }
        return result;
    }

private:
    ITask* m_task;
};

// The member is kept untyped in the header; this restores its interface type for each call.
ITaskScheduler* Scheduler(void* pointer)
{
    return static_cast<ITaskScheduler*>(pointer);
}

// Without this, the last error of an earlier call would decide a path that made none.
bool NoError()
{
    return GetLastError() == ERROR_SUCCESS;
}

std::wstring JoinedWithText(const wchar_t* text)
{
    return text ? std::wstring(text) : std::wstring();
}

std::wstring WidenAnsi(std::string_view text)
{
    return core::AnsiToWide(text);
}

}  // namespace

Win32TaskService::~Win32TaskService()
{
    Close();
}

bool Win32TaskService::EnsureServiceRunning()
{
    // Clears the last error so that NoError later reflects only the calls made here.
    SetLastError(ERROR_SUCCESS);
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!manager)
        return NoError();
    bool running = false;
    SC_HANDLE service = OpenServiceA(manager, "Schedule", SERVICE_QUERY_STATUS);
    // When status may not be read, a handle with start rights is opened instead. Its status query
    // then fails, so the start path below is taken.
    if (!service)
        service = OpenServiceA(manager, "Schedule", SERVICE_START);
    if (service) {
        SERVICE_STATUS status{};
        if (QueryServiceStatus(service, &status) && status.dwCurrentState == SERVICE_RUNNING) {
            running = true;
        } else {
            // The handle is closed and reopened with start rights whatever rights it had before,
            // so the start is attempted on a handle opened for it.
            CloseServiceHandle(service);
            service = OpenServiceA(manager, "Schedule", SERVICE_START);
            // A start already under way counts as running.
            if (service)
                running = StartServiceA(service, 0, nullptr) != FALSE ||
                          GetLastError() == ERROR_SERVICE_ALREADY_RUNNING || NoError();
        }
        if (service)
            CloseServiceHandle(service);
    }
    // When the service was neither found running nor started, the result is still true if no call
    // since the reset recorded an error.
    const bool result = running || NoError();
    CloseServiceHandle(manager);
    return result;
}

HResult Win32TaskService::Open()
{
    // Closing first makes a second Open release the earlier scheduler and balance its COM start.
    Close();
    // Any success, including the code for a thread already initialised, must be matched by
    // CoUninitialize in Close. A failure must not, and the flag records which.
    m_comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    ITaskScheduler* scheduler = nullptr;
    HRESULT result = E_FAIL;
    // The service may still be starting: give it a few seconds to report that it runs.
    for (int attempt = 0; attempt < 50; ++attempt) {
        // Up to 50 tries 100 ms apart, about five seconds. Only the not-running code is retried;
        // any other result ends the loop.
        result = CoCreateInstance(CLSID_CTaskScheduler, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_ITaskScheduler, reinterpret_cast<void**>(&scheduler));
        if (result != SCHED_E_SERVICE_NOT_RUNNING)
            break;
        Sleep(100);
    }
    if (FAILED(result)) {
        // Undoes the COM start, so a failed Open leaves m_scheduler null and no COM start to
        // balance.
        Close();
        return result;
    }
    m_scheduler = scheduler;
    return result;
}

void Win32TaskService::Close()
{
    if (ITaskScheduler* scheduler = Scheduler(m_scheduler)) {
        scheduler->Release();
        m_scheduler = nullptr;
    }
    if (m_comStarted) {
        CoUninitialize();
        m_comStarted = false;
    }
}

HResult Win32TaskService::Enumerate(std::vector<std::wstring>& names)
{
    IEnumWorkItems* items = nullptr;
    // Needs a successful Open, because the scheduler pointer is used as it stands.
    HRESULT result = Scheduler(m_scheduler)->Enum(&items);
    if (FAILED(result))
        return result;
    for (;;) {
        LPWSTR* fetched = nullptr;
        ULONG count = 0;
        // One name per call. The loop ends on S_FALSE (no more names), on any failure, or on an
        // empty fetch.
        result = items->Next(1, &fetched, &count);
        if (result != S_OK || count == 0)
            break;
        names.push_back(JoinedWithText(fetched[0]));
        // The name and the array holding it were both allocated for the caller, so both are freed
        // after copying.
        CoTaskMemFree(fetched[0]);
        CoTaskMemFree(fetched);
    }
    items->Release();
    return S_OK;
}

HResult Win32TaskService::Activate(const std::wstring& name, std::unique_ptr<ITaskHandle>& task)
{
    IUnknown* found = nullptr;
    const HRESULT result = WhileShared(
        [&] { return Scheduler(m_scheduler)->Activate(name.c_str(), IID_ITask, &found); });
    if (SUCCEEDED(result))
        task = std::make_unique<Win32Task>(static_cast<ITask*>(static_cast<void*>(found)));
    return result;
}

HResult Win32TaskService::NewWorkItem(const std::wstring& name, std::unique_ptr<ITaskHandle>& task)
{
    IUnknown* created = nullptr;
    const HRESULT result =
        Scheduler(m_scheduler)->NewWorkItem(name.c_str(), CLSID_CTask, IID_ITask, &created);
    if (SUCCEEDED(result))
        task = std::make_unique<Win32Task>(static_cast<ITask*>(static_cast<void*>(created)));
    return result;
}

HResult Win32TaskService::Delete(const std::wstring& name)
{
    return WhileShared([&] { return Scheduler(m_scheduler)->Delete(name.c_str()); });
}

HResult Win32TaskService::GetTargetComputer(std::wstring& computer)
{
    LPWSTR text = nullptr;
    const HRESULT result = Scheduler(m_scheduler)->GetTargetComputer(&text);
    if (SUCCEEDED(result))
        computer = JoinedWithText(text);
    // The text is freed whenever one was returned, even when the call reported failure.
    if (text)
        CoTaskMemFree(text);
    return result;
}

HResult Win32TaskService::SetTargetComputer(const std::wstring& computer)
{
    return Scheduler(m_scheduler)->SetTargetComputer(computer.empty() ? nullptr : computer.c_str());
}

int Win32TaskService::CompareNames(const std::wstring& a, const std::wstring& b)
{
    // CompareStringW answers 1, 2 or 3 for less, equal and greater, and subtracting 2 gives -1, 0
    // or 1. For example, "Backup" against "backup" gives 2, so the result is 0.
    return CompareStringW(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, a.c_str(),
                          static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size())) -
           2;
}

LocalTime Win32TaskService::Now()
{
    SYSTEMTIME time{};
    GetLocalTime(&time);
    return {time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute};
}

TaskStatementServices Win32TaskStatementServices(engine::IWow64Services& wow64)
{
    // Each call of the factory makes a fresh service with no session open. The Wow64 services are
    // kept by address, so they must outlive the returned value.
    return {[] { return std::make_unique<Win32TaskService>(); }, &wow64, &WidenAnsi};
}

}  // namespace setup::sysconfig::tasks
