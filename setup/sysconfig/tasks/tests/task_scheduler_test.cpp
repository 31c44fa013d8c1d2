/*
 * Tests TaskScheduler against FakeTaskService: the ".job" name rules, the TaskFlag-to-bit mapping,
 * opening with SetActive, NewTask on a taken name, Refresh with its skip callback, activation and
 * triggers. The scheduler must be opened with SetActive(true) before tasks are listed or made.
 * Items that Refresh lists are not activated: reading or saving them raises TaskError until they
 * are activated. The fake store stands in for the service, so each test seeds it and checks it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/sysconfig/tasks/task_scheduler.h"
#include "setup/sysconfig/tasks/tests/fake_task_service.h"

namespace setup::sysconfig::tasks {
namespace {

using testing::FakeTask;
using testing::FakeTaskService;
using testing::FakeTaskStore;

TEST(TaskNames, JobExtensionIsAddedOnceInAnyCase)
{
    struct Case
    {
        const wchar_t* name;
        const wchar_t* fileName;
        const wchar_t* display;
    };
    // The extension is matched in any case and only as a whole trailing ".job": "a.jobs" gains
    // one, and ".job" alone keeps its file name but has an empty display name.
    const Case cases[] = {
        {L"Backup", L"Backup.job", L"Backup"},
        {L"Backup.job", L"Backup.job", L"Backup"},
        {L"X.JOB", L"X.JOB", L"X"},
        {L"a.jobs", L"a.jobs.job", L"a.jobs"},
        {L".job", L".job", L""},
        {L"job", L"job.job", L"job"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WithJobExtension(c.name), c.fileName) << c.name;
        EXPECT_EQ(WithoutJobExtension(c.name), c.display) << c.name;
    }
}

TEST(TaskFlags, MapToThePlatformBitsInOrder)
{
    // Indexed by TaskFlag's underlying value, so this order must follow the enumerators. Index 0
    // (Interactive) is 0x1, and indices 9 and 10, the two battery flags, are 0x40 and 0x80.
    const std::uint32_t bits[] = {0x1,    0x2,  0x4,   0x200, 0x2000, 0x10,
                                  0x1000, 0x20, 0x800, 0x40,  0x80,   0x400};
    for (int i = 0; i < 12; ++i) {
        const auto flag = static_cast<TaskFlag>(i);
        EXPECT_EQ(FlagsToBits(FlagSet({flag})), bits[i]) << i;
        EXPECT_EQ(BitsToFlags(bits[i]), FlagSet({flag})) << i;
    }
    // 0x2000 | 0x400 | 0x1 gives 0x2401.
    EXPECT_EQ(FlagsToBits(FlagSet({TaskFlag::RunOnlyIfLoggedOn, TaskFlag::RunIfConnectedToInternet,
                                   TaskFlag::Interactive})),
              0x2401u);
    EXPECT_EQ(BitsToFlags(0x8000), 0);  // bits the set does not name are dropped
}

// Members initialise in declaration order: the service holds the store and the scheduler holds the
// service, so this order must be kept.
class TaskSchedulerTest : public ::testing::Test
{
protected:
    FakeTaskStore store;
    FakeTaskService service{store};
    TaskScheduler scheduler{service};
};

TEST_F(TaskSchedulerTest, NeedsTheServiceToOpen)
{
    store.serviceRunning = false;
    // A failed open raises SchedulerError and leaves the scheduler inactive. Refresh then raises
    // as well, and the target computer reads as empty.
    EXPECT_THROW(scheduler.SetActive(true), SchedulerError);
    EXPECT_FALSE(scheduler.Active());
    EXPECT_THROW(scheduler.Refresh(), SchedulerError);
    EXPECT_EQ(scheduler.GetTargetComputer(), L"");
}

TEST_F(TaskSchedulerTest, NewTaskOnAnExistingName)
{
    store.tasks[L"nightly"].flags = 0x1;
    scheduler.SetActive(true);
    struct Case
    {
        TaskDuplicate duplicate;
        bool refresh;  // listed first, or only known to the service
        bool raises;
    };
    // Error raises whether or not the name was listed. ActivateFirst hands back the one existing
    // item either way.
    const Case cases[] = {
        {TaskDuplicate::Error, false, true},
        {TaskDuplicate::Error, true, true},
        {TaskDuplicate::ActivateFirst, false, false},
        {TaskDuplicate::ActivateFirst, true, false},
    };
    for (const Case& c : cases) {
        scheduler.duplicate = c.duplicate;
        // Closing and reopening empties the item list, so each case starts with nothing listed.
        scheduler.SetActive(false);
        scheduler.SetActive(true);
        if (c.refresh)
            scheduler.Refresh();
        if (c.raises) {
            try {
                scheduler.NewTask(L"NIGHTLY.JOB");
                ADD_FAILURE() << "no exception";
            } catch (const TaskError& e) {
                // The message names the task as the caller gave it, without the extension and with
                // its case kept.
                EXPECT_STREQ(e.what(), "Task with the name \"NIGHTLY\" already exists.");
            }
            continue;
        }
        TaskItem& item = scheduler.NewTask(L"nightly");
        EXPECT_EQ(scheduler.Count(), 1);
        if (c.refresh)
            EXPECT_THROW(item.GetFlags(), TaskError);  // listed, not yet activated
        else
            EXPECT_EQ(item.GetFlags(), FlagSet({TaskFlag::Interactive}));
    }
}

TEST_F(TaskSchedulerTest, NewTaskStartsWithTheBatteryFlags)
{
    scheduler.SetActive(true);
    TaskItem& item = scheduler.NewTask(L"Fresh");
    EXPECT_EQ(item.FileName(), L"Fresh.job");
    // A new task starts with the bits 0x40 and 0x80. ActivateTask then finds the same item
    // whatever the case of its name or extension.
    EXPECT_EQ(store.tasks[L"fresh"].flags, 0x40u | 0x80u);
    EXPECT_EQ(scheduler.ActivateTask(L"fresh.JOB"), &item);
}

TEST_F(TaskSchedulerTest, RefreshListsSortedAndLetsTheCallerSkip)
{
    for (const wchar_t* name : {L"delta", L"alpha", L"charlie", L"bravo"})
        store.tasks[name];
    scheduler.SetActive(true);
    // Setting canAdd to false keeps a task out of the list Refresh builds.
    scheduler.onBeforeTaskAdded = [](TaskItem& task, bool& canAdd) {
        canAdd = task.DisplayName() != L"charlie";
    };
    scheduler.Refresh();
    std::vector<std::wstring> names;
    for (int i = 0; i < scheduler.Count(); ++i)
        names.push_back(scheduler.Item(i).DisplayName());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"alpha", L"bravo", L"delta"}));
    int index = -1;
    // A miss still sets index, to where the name would go in the sorted list: "charlie" would sit
    // between bravo (1) and delta (2).
    EXPECT_FALSE(scheduler.FindTask(L"charlie.job", index));
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(scheduler.FindTask(L"DELTA.JOB", index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(scheduler.ActivateTask(L"nothing"), nullptr);
    // A task the callback skipped is still known to the service. Activating it inserts it at its
    // sorted place, so the count grows to 4.
    TaskItem* charlie = scheduler.ActivateTask(L"charlie");
    ASSERT_NE(charlie, nullptr);
    EXPECT_EQ(scheduler.Count(), 4);
    EXPECT_EQ(&scheduler.Item(2), charlie);
}

TEST_F(TaskSchedulerTest, TriggersLoadAndReportBadIndexes)
{
    FakeTask& task = store.tasks[L"weekly"];
    task.triggers.resize(2);
    task.triggers[1].triggerType = kTriggerAtLogon;
    scheduler.SetActive(true);
    TaskItem* item = scheduler.ActivateTask(L"weekly");
    ASSERT_NE(item, nullptr);
    item->Activate();
    Triggers& triggers = item->GetTriggers();
    ASSERT_EQ(triggers.Count(), 2);
    EXPECT_EQ(triggers.Item(1).Record().triggerType, kTriggerAtLogon);
    try {
        triggers.Item(2);
        ADD_FAILURE() << "no exception";
    } catch (const TriggerError& e) {
        // The message carries the bad index. Valid indexes are 0 to Count()-1.
        EXPECT_STREQ(e.what(), "Trigger index out of bounds (2)");
    }
    Trigger& added = triggers.Add();
    added.Update();  // with no setter: only the size is set
    EXPECT_EQ(task.triggers.back(), TriggerRecord{});
    // The size field of a default record is 48.
    EXPECT_EQ(task.triggers.back().size, 48);
    triggers.DeleteAll();
    EXPECT_TRUE(task.triggers.empty());
    scheduler.DeleteTask(L"WEEKLY");
    EXPECT_TRUE(store.tasks.empty());
    // DeleteTask ignores the name's case. Deleting a task that no longer exists raises
    // ServiceCallError.
    EXPECT_THROW(scheduler.DeleteTask(L"weekly"), ServiceCallError);
}

TEST_F(TaskSchedulerTest, UnactivatedItemsRaise)
{
    store.tasks[L"listed"];
    scheduler.SetActive(true);
    scheduler.Refresh();
    TaskItem& item = scheduler.Item(0);
    try {
        item.Save();
        ADD_FAILURE() << "no exception";
    } catch (const TaskError& e) {
        // Saving a listed item that was never activated raises TaskError.
        EXPECT_STREQ(e.what(), "Task \"listed\" is not activated.");
    }
    store.tasks.clear();
    try {
        item.Activate();
        ADD_FAILURE() << "no exception";
    } catch (const TaskError& e) {
        // Once the task has left the store, activation fails with its own message.
        EXPECT_STREQ(e.what(), "Could not activate \"listed\" task.");
    }
}

}  // namespace
}  // namespace setup::sysconfig::tasks
