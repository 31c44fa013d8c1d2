// The wrapper and the statements against Wine's own Task Scheduler.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "setup/engine/testing/interpreter_test_support.h"
#include "setup/sysconfig/builtin/sysconfig_statements_win32.h"
#include "setup/sysconfig/tasks/task_scheduler.h"
#include "setup/sysconfig/tasks/task_service_win32.h"

namespace setup::sysconfig::tasks {
namespace {

// The process id and tick count make the name unlikely to clash with another run's scratch task.
std::wstring ScratchTaskName()
{
    return L"VontarTaskTest" + std::to_wstring(GetCurrentProcessId()) + L"_" +
           std::to_wstring(GetTickCount());
}

// Deletes the task whatever the test left behind.
struct TaskCleanup
{
    std::wstring name;
    // Opens a scheduler of its own and swallows rtl::Exception. This way a task the test already
    // deleted, or a stopped service, raises nothing from the destructor.
    ~TaskCleanup()
    {
        Win32TaskService service;
        TaskScheduler scheduler(service);
        try {
            scheduler.SetActive(true);
            scheduler.DeleteTask(name);
        } catch (const rtl::Exception&) {
        }
    }
};

// Refresh first, so the answer reflects the service's current list and not items held from
// earlier.
bool Listed(TaskScheduler& scheduler, const std::wstring& name)
{
    scheduler.Refresh();
    int index = 0;
    return scheduler.FindTask(WithJobExtension(name), index);
}

TEST(TaskSchedulerWin32, CreatesReadsEnumeratesAndDeletesATask)
{
    // Declared first so it is destroyed last, after the scheduler and service below.
    const TaskCleanup cleanup{ScratchTaskName()};
    const std::wstring& name = cleanup.name;
    Win32TaskService service;
    TaskScheduler scheduler(service);
    ASSERT_TRUE(scheduler.EnsureServiceRunning());
    scheduler.SetActive(true);
    {
        TaskItem& task = scheduler.NewTask(name);
        EXPECT_EQ(task.GetFlags(),
                  FlagSet({TaskFlag::DontStartIfOnBatteries, TaskFlag::KillIfGoingOnBatteries}));
        task.SetApplicationName(L"C:\\windows\\notepad.exe");
        task.SetFlags(FlagSet({TaskFlag::RunOnlyIfLoggedOn, TaskFlag::RunIfConnectedToInternet,
                               TaskFlag::Interactive}));
        Triggers& triggers = task.GetTriggers();
        Trigger& weekly = triggers.Add();
        weekly.SetTriggerType(kTriggerWeekly);
        weekly.SetBeginDate(2024, 6, 7);
        weekly.SetStartTime(21, 30);
        // Weekly on Friday: typeData[1] is the day mask, with Friday as 32.
        weekly.SetTypeData({1, 32, 0, 0});
        weekly.Update();
        Trigger& logon = triggers.Add();
        logon.SetTriggerType(kTriggerAtLogon);
        logon.SetBeginDate(2024, 6, 7);
        logon.Update();
        // The block ends here, so the reference to the task is not used after the scheduler is
        // closed below.
        task.Save();
    }
    scheduler.SetActive(false);

    // Reopened so the checks below read what the service saved, not the items made above.
    scheduler.SetActive(true);
    EXPECT_TRUE(Listed(scheduler, name));
    // The name is taken now, so NewTask raises under the scheduler's default duplicate setting.
    EXPECT_THROW(scheduler.NewTask(name), TaskError);
    // Found despite the upper-case extension.
    TaskItem* task = scheduler.ActivateTask(name + L".JOB");
    ASSERT_NE(task, nullptr);
    task->Activate();
    EXPECT_EQ(FlagsToBits(task->GetFlags()), 0x2401u);
    Triggers& triggers = task->GetTriggers();
    ASSERT_EQ(triggers.Count(), 2);
    const TriggerRecord& weekly = triggers.Item(0).Record();
    EXPECT_EQ(weekly.triggerType, kTriggerWeekly);
    EXPECT_EQ(weekly.typeData[0], 1);
    EXPECT_EQ(weekly.typeData[1], 32);
    EXPECT_EQ(weekly.startHour, 21);
    EXPECT_EQ(weekly.startMinute, 30);
    EXPECT_EQ(triggers.Item(1).Record().triggerType, kTriggerAtLogon);

    // Deleted through the scheduler, then Listed confirms the service no longer lists it.
    scheduler.DeleteTask(name);
    EXPECT_FALSE(Listed(scheduler, name));
}

class TaskScriptTest : public engine::testing::InterpreterTest
{
protected:
    void SetUp() override
    {
        InterpreterTest::SetUp();
        // The table the setup program runs scripts with.
        RegisterSystemConfigurationStatements(handlers);
    }
};

TEST_F(TaskScriptTest, ScriptSchedulesAndDeletesATask)
{
    const TaskCleanup cleanup{ScratchTaskName()};
    // The scratch name is ASCII letters and digits, so narrowing each wchar_t keeps it unchanged.
    const std::string name(cleanup.name.begin(), cleanup.name.end());
    // p5, p8 and p9 are TRUE, so the statement should save a daily task at 6:15 with flags 0x2401,
    // as checked below.
    Run({"Set Variable|TASKNAME|" + name,
         "Schedule Task|$TASKNAME$||||TRUE|every day|6:15 "
         "AM|TRUE|TRUE|C:\\windows\\notepad.exe|C:\\windows||||"});
    Win32TaskService service;
    TaskScheduler scheduler(service);
    scheduler.SetActive(true);
    TaskItem* task = scheduler.ActivateTask(cleanup.name);
    ASSERT_NE(task, nullptr);
    task->Activate();
    EXPECT_EQ(FlagsToBits(task->GetFlags()), 0x2401u);
    ASSERT_EQ(task->GetTriggers().Count(), 1);
    const TriggerRecord& trigger = task->GetTriggers().Item(0).Record();
    EXPECT_EQ(trigger.triggerType, kTriggerDaily);
    EXPECT_EQ(trigger.startHour, 6);
    EXPECT_EQ(trigger.startMinute, 15);
    // Closed before the script deletes the task, and reopened afterwards so the listing comes from
    // a new session.
    scheduler.SetActive(false);

    Run({"Delete Scheduled Task|" + name});
    scheduler.SetActive(true);
    EXPECT_FALSE(Listed(scheduler, cleanup.name));
}

}  // namespace
}  // namespace setup::sysconfig::tasks
