/*
 * Drives a task scheduling service through handle interfaces: TaskScheduler opens the service and
 * keeps TaskItems in the order of the service's own name comparison, each named with a ".job" file
 * name, so lookups can use binary search and inserts keep the order. SetActive(true) must come
 * before listing, creating or deleting tasks, and turning it off drops every item first. A
 * TaskItem only reaches its task once it holds a handle, from NewTask or Activate, and Activate
 * also loads its Triggers. Triggers edit a local record per trigger that reaches the task only on
 * Update, and every failed service result becomes a thrown ServiceCallError through Check.
 */
#include "setup/sysconfig/tasks/task_scheduler.h"

#include <algorithm>
#include <cstdio>

namespace setup::sysconfig::tasks {

namespace {

// Bit i of a TaskFlags value maps to kFlagBits[i]; FlagsToBits and BitsToFlags read this same
// table in both directions, so a value made from flag bits round-trips. Flags 0x9 (bits 0 and 3)
// become 0x1 | 0x200 = 0x201.
constexpr std::uint32_t kFlagBits[] = {0x1,    0x2,  0x4,   0x200, 0x2000, 0x10,
                                       0x1000, 0x20, 0x800, 0x40,  0x80,   0x400};

constexpr std::wstring_view kJob = L".job";

const char* const kNotRunning = "Task Scheduler service is not running.";

// For messages: the name's characters that the script's text can hold.
std::string MessageText(const std::wstring& text)
{
    std::string narrow;
    for (const wchar_t c : text)
        narrow.push_back(static_cast<unsigned>(c) < 256 ? static_cast<char>(c) : '?');
    return narrow;
}

// Only ASCII A to Z are folded to lower case, so "X.JOB" and "x.Job" match, while a name shorter
// than four characters never does.
bool EndsWithJob(const std::wstring& name)
{
    if (name.size() < kJob.size())
        return false;
    for (std::size_t i = 0; i < kJob.size(); ++i) {
        wchar_t c = name[name.size() - kJob.size() + i];
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c + 32);
        if (c != kJob[i])
            return false;
    }
    return true;
}

void Check(HResult result)
{
    if (Failed(result))
        throw ServiceCallError(result);
}

}  // namespace

// The message shows the result as eight hex digits: 0x1234 prints as "(0x00001234)".
ServiceCallError::ServiceCallError(HResult result)
    : Exception([result] {
          char text[64];
          std::snprintf(text, sizeof(text), "Task Scheduler call failed (0x%08X).",
                        static_cast<unsigned>(result));
          return std::string(text);
      }()),
      m_result(result)
{}

std::uint32_t FlagsToBits(TaskFlags flags)
{
    std::uint32_t bits = 0;
    // Only the low twelve flag bits have a table entry; any higher bits in flags are dropped.
    for (int i = 0; i < 12; ++i) {
        if (flags & (1u << i))
            bits |= kFlagBits[i];
    }
    return bits;
}

// Service bits missing from the table are dropped, so a service value with other bits set does not
// round-trip.
TaskFlags BitsToFlags(std::uint32_t bits)
{
    TaskFlags flags = 0;
    for (int i = 0; i < 12; ++i) {
        if (bits & kFlagBits[i])
            flags = static_cast<TaskFlags>(flags | (1u << i));
    }
    return flags;
}

// "Backup" becomes "Backup.job"; "Backup.JOB" is returned unchanged, keeping its case.
std::wstring WithJobExtension(const std::wstring& name)
{
    return EndsWithJob(name) ? name : name + std::wstring(kJob);
}

std::wstring WithoutJobExtension(const std::wstring& name)
{
    // "Backup.JOB" becomes "Backup"; a name without the extension is returned as it is.
    return EndsWithJob(name) ? name.substr(0, name.size() - kJob.size()) : name;
}

// ---- Trigger

Trigger::Trigger(std::unique_ptr<ITriggerHandle> handle) : m_handle(std::move(handle)) {}

// These setters only change the local record, with no range check; nothing reaches the task until
// Update.
void Trigger::SetBeginDate(int year, int month, int day)
{
    m_record.beginYear = static_cast<std::uint16_t>(year);
    m_record.beginMonth = static_cast<std::uint16_t>(month);
    m_record.beginDay = static_cast<std::uint16_t>(day);
}

void Trigger::SetStartTime(int hour, int minute)
{
    m_record.startHour = static_cast<std::uint16_t>(hour);
    m_record.startMinute = static_cast<std::uint16_t>(minute);
}

void Trigger::SetTypeData(const std::uint16_t (&data)[4])
{
    std::copy(std::begin(data), std::end(data), std::begin(m_record.typeData));
}

void Trigger::Update()
{
    Check(m_handle->SetTrigger(m_record));
}

// ---- Triggers

Trigger& Triggers::Add()
{
    // Goes through the owning item's Task(), so adding to an item without a handle throws
    // TaskError.
    std::unique_ptr<ITriggerHandle> handle;
    Check(m_task.Task().CreateTrigger(handle));
    m_items.push_back(std::make_unique<Trigger>(std::move(handle)));
    return *m_items.back();
}

void Triggers::DeleteAll()
{
    ITaskHandle& task = m_task.Task();
    int count = 0;
    // The count comes from the task, not from m_items, so triggers never loaded here are removed
    // too.
    Check(task.GetTriggerCount(count));
    // Deleting from the highest index down keeps each remaining index valid as triggers are
    // removed.
    for (int i = count - 1; i >= 0; --i)
        Check(task.DeleteTrigger(i));
    m_items.clear();
}

void Triggers::Load()
{
    // Cleared first, so a failed call part way through leaves only the triggers read so far.
    m_items.clear();
    ITaskHandle& task = m_task.Task();
    int count = 0;
    Check(task.GetTriggerCount(count));
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<ITriggerHandle> handle;
        Check(task.GetTrigger(i, handle));
        auto trigger = std::make_unique<Trigger>(std::move(handle));
        // Each record is read right away, so Item returns current values before any setter is
        // called.
        Check(trigger->m_handle->GetTrigger(trigger->m_record));
        m_items.push_back(std::move(trigger));
    }
}

void Triggers::Update()
{
    // Writes in list order; the first failing trigger throws and the rest are not written.
    for (auto& trigger : m_items)
        trigger->Update();
}

Trigger& Triggers::Item(int index)
{
    if (index < 0 || index >= Count())
        throw TriggerError("Trigger index out of bounds (" + std::to_string(index) + ")");
    return *m_items[static_cast<std::size_t>(index)];
}

// ---- TaskItem

TaskItem::TaskItem(TaskScheduler& scheduler, std::wstring fileName,
                   std::unique_ptr<ITaskHandle> task)
    : m_scheduler(scheduler), m_fileName(std::move(fileName)), m_task(std::move(task))
{}

ITaskHandle& TaskItem::Task()
{
    // An item from Refresh or ActivateTask has no handle until Activate runs, and every task call
    // goes through here.
    if (!m_task)
        throw TaskError("Task \"" + MessageText(DisplayName()) + "\" is not activated.");
    return *m_task;
}

void TaskItem::Activate()
{
    if (!m_scheduler.Active())
        throw SchedulerError(kNotRunning);
    std::unique_ptr<ITaskHandle> task;
    // A call that succeeds yet yields no handle is treated as a failure too.
    if (Failed(m_scheduler.Service().Activate(DisplayName(), task)) || !task)
        throw TaskError("Could not activate \"" + MessageText(DisplayName()) + "\" task.");
    m_task = std::move(task);
    // Triggers load only after the handle is stored, because Load reaches the task through Task().
    m_triggers.Load();
}

TaskFlags TaskItem::GetFlags()
{
    std::uint32_t bits = 0;
    Check(Task().GetFlags(bits));
    return BitsToFlags(bits);
}

void TaskItem::SetFlags(TaskFlags flags)
{
    Check(Task().SetFlags(FlagsToBits(flags)));
}

void TaskItem::SetApplicationName(const std::wstring& text)
{
    Check(Task().SetApplicationName(text));
}

void TaskItem::SetParameters(const std::wstring& text)
{
    Check(Task().SetParameters(text));
}

void TaskItem::SetWorkingDirectory(const std::wstring& text)
{
    Check(Task().SetWorkingDirectory(text));
}

void TaskItem::SetAccountInformation(const std::wstring& user, const std::wstring& password)
{
    Check(Task().SetAccountInformation(user, password));
}

Triggers& TaskItem::GetTriggers()
{
    // Called only for its throw, so the list of an unactivated item cannot be handed out.
    Task();
    return m_triggers;
}

void TaskItem::Save()
{
    Check(Task().Save());
}

// ---- TaskScheduler

TaskScheduler::~TaskScheduler()
{
    // Closes the service through SetActive so the items are dropped before the service goes.
    if (m_active)
        SetActive(false);
}

void TaskScheduler::SetActive(bool active)
{
    // Repeating the current state does nothing, so opening twice does not reopen the service.
    if (active == m_active)
        return;
    if (active) {
        if (!m_service.EnsureServiceRunning())
            throw SchedulerError(kNotRunning);
        Check(m_service.Open());
        m_active = true;
    } else {
        // Items are cleared before Close because their handles come from the service being closed.
        m_items.clear();  // their tasks belong to the service being closed
        m_service.Close();
        m_active = false;
    }
}

void TaskScheduler::RequireActive()
{
    if (!m_active)
        throw SchedulerError(kNotRunning);
}

void TaskScheduler::Refresh()
{
    // Cleared before the check, so even an inactive scheduler ends with an empty list when this
    // throws.
    m_items.clear();
    RequireActive();
    std::vector<std::wstring> names;
    Check(m_service.Enumerate(names));
    for (const std::wstring& name : names) {
        std::unique_ptr<ITaskHandle> task;
        // Names the service cannot activate are skipped; the handle opened here is only a test and
        // is dropped at the end of the loop.
        if (Failed(m_service.Activate(WithoutJobExtension(name), task)))
            continue;
        // Items are stored with the ".job" name and no handle; each needs Activate before task
        // calls.
        auto item = std::make_unique<TaskItem>(*this, WithJobExtension(name), nullptr);
        bool canAdd = true;
        // The callback may set canAdd to false to keep a task out of the list.
        if (onBeforeTaskAdded)
            onBeforeTaskAdded(*item, canAdd);
        if (canAdd)
            m_items.push_back(std::move(item));
    }
    // The list must follow the service's own name order because FindTask does a binary search with
    // the same comparison.
    std::stable_sort(m_items.begin(), m_items.end(), [this](const auto& a, const auto& b) {
        return m_service.CompareNames(a->FileName(), b->FileName()) < 0;
    });
}

// Binary search over the sorted items; on a miss index is where the name would go. With a.job and
// c.job, looking for b.job: middle 0 is smaller so low becomes 1, middle 1 is larger so high
// becomes 0, and index ends at 1.
bool TaskScheduler::FindTask(const std::wstring& name, int& index)
{
    int low = 0;
    int high = Count() - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int order =
            m_service.CompareNames(m_items[static_cast<std::size_t>(middle)]->FileName(), name);
        if (order == 0) {
            index = middle;
            return true;
        }
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    index = low;
    return false;
}

TaskItem& TaskScheduler::InsertItem(int index, std::wstring fileName,
                                    std::unique_ptr<ITaskHandle> task)
{
    auto item = std::make_unique<TaskItem>(*this, std::move(fileName), std::move(task));
    TaskItem& inserted = *item;
    // Inserting at FindTask's index keeps the list sorted.
    m_items.insert(m_items.begin() + index, std::move(item));
    return inserted;
}

TaskItem* TaskScheduler::ActivateTask(const std::wstring& name)
{
    if (autoRefresh)
        Refresh();
    const std::wstring fileName = WithJobExtension(name);
    int index = 0;
    // A listed item is returned as it is, with or without a handle.
    if (FindTask(fileName, index))
        return &Item(index);
    std::unique_ptr<ITaskHandle> task;
    // An inactive scheduler or a name the service cannot open gives nullptr instead of an
    // exception.
    if (!m_active || Failed(m_service.Activate(WithoutJobExtension(fileName), task)))
        return nullptr;
    // Its task is opened by the item's own Activate.
    return &InsertItem(index, fileName, nullptr);
}

TaskItem& TaskScheduler::NewTask(const std::wstring& name)
{
    if (autoRefresh)
        Refresh();
    RequireActive();
    const std::wstring fileName = WithJobExtension(name);
    const std::string exists =
        "Task with the name \"" + MessageText(WithoutJobExtension(fileName)) + "\" already exists.";
    int index = 0;
    if (FindTask(fileName, index)) {
        // Under ActivateFirst the listed task is returned instead of failing; under any other
        // setting a duplicate throws.
        if (duplicate == TaskDuplicate::ActivateFirst)
            return Item(index);
        throw TaskError(exists);
    }
    std::unique_ptr<ITaskHandle> task;
    // A task the service has that the list lacks counts as a duplicate too; under ActivateFirst
    // its opened handle goes into the new item.
    if (!Failed(m_service.Activate(WithoutJobExtension(fileName), task))) {
        if (duplicate == TaskDuplicate::ActivateFirst)
            return InsertItem(index, fileName, std::move(task));
        throw TaskError(exists);
    }
    Check(m_service.NewWorkItem(WithoutJobExtension(fileName), task));
    TaskItem& item = InsertItem(index, fileName, std::move(task));
    // A new task starts with two battery flags set; SetFlags replaces any flags the service gave
    // the new item.
    item.SetFlags(FlagSet({TaskFlag::DontStartIfOnBatteries, TaskFlag::KillIfGoingOnBatteries}));
    return item;
}

void TaskScheduler::DeleteTask(const std::wstring& name)
{
    RequireActive();
    const std::wstring fileName = WithJobExtension(name);
    int index = 0;
    // The item leaves the list before the service call, so it is gone even when the delete then
    // fails and throws.
    if (FindTask(fileName, index))
        m_items.erase(m_items.begin() + index);
    Check(m_service.Delete(WithoutJobExtension(fileName)));
}

std::wstring TaskScheduler::GetTargetComputer()
{
    std::wstring computer;
    // Unlike SetTargetComputer, this neither requires an active scheduler nor throws: it returns
    // an empty name instead.
    if (!m_active || Failed(m_service.GetTargetComputer(computer)))
        return {};
    return computer;
}

void TaskScheduler::SetTargetComputer(const std::wstring& computer)
{
    RequireActive();
    Check(m_service.SetTargetComputer(computer));
}

}  // namespace setup::sysconfig::tasks
