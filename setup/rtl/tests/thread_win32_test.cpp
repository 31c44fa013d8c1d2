/*
 * Tests TThread workers against a real GUI thread that the fixture sets up for each test. The
 * cases cover routines running on that thread whether it pumps messages or only waits in WaitFor,
 * and exceptions returning to the worker or ending up in FatalMessage. They also check that
 * Terminate is only a request and that Kill leaves the heap and the routine queue usable. The last
 * test uses no fixture, so no GUI thread exists there.
 */
#include "setup/rtl/thread_win32.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "setup/rtl/exceptions.h"

namespace setup::rtl {
namespace {

// TearDown undoes SetUp, so a test that follows without the fixture finds no GUI thread.
class GuiThreadTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(InitGuiThread()); }
    void TearDown() override { DoneGuiThread(); }
};

// A worker that runs a body and records on which threads its routines ran.
class TestWorker : public TThread
{
public:
    explicit TestWorker(std::function<void(TestWorker&)> body) : m_body(std::move(body)) {}
    // The worker stops and joins here, because Execute uses m_body and routineThreads, and these
    // are destroyed before the base destructor would wait.
    ~TestWorker() override
    {
        Terminate();
        WaitFor();
    }
    using TThread::Synchronize;

    std::atomic<bool> done{false};
    std::vector<DWORD> routineThreads;  // written on the GUI thread only

protected:
    // Every worker ends with a routine that records its thread and sets done, then posts a null
    // message so that a GUI thread blocked in HandleMessage wakes and sees done. If the body
    // throws, this routine never runs and done stays false.
    void Execute() override
    {
        m_body(*this);
        Synchronize([this] {
            routineThreads.push_back(::GetCurrentThreadId());
            done = true;
        });
        WakeMainThread();
    }

private:
    std::function<void(TestWorker&)> m_body;
};

// Only the closing routine is queued, so pumping must record exactly one thread id: the test's
// own.
TEST_F(GuiThreadTest, CompletionRunsOnGuiThreadWhilePumping)
{
    TestWorker worker([](TestWorker&) { ::Sleep(20); });
    worker.Start();
    while (!worker.done)
        ASSERT_TRUE(HandleMessage());  // wakes for the routine and for the null message
    EXPECT_EQ(worker.routineThreads, std::vector<DWORD>{::GetCurrentThreadId()});
    worker.WaitFor();
    EXPECT_TRUE(worker.Finished());
}

TEST_F(GuiThreadTest, WaitForServesRoutinesWithoutMessageLoop)
{
    TestWorker worker([](TestWorker& self) {
        for (int i = 0; i < 50; ++i)
            self.Synchronize([&] { self.routineThreads.push_back(::GetCurrentThreadId()); });
    });
    worker.Start();
    // There are 50 routines from the body plus the closing one, so 51 entries on the test thread,
    // all served by WaitFor alone.
    worker.WaitFor();  // silent mode: no message loop at all
    EXPECT_TRUE(worker.done);
    EXPECT_EQ(worker.routineThreads, std::vector<DWORD>(51, ::GetCurrentThreadId()));
    ProcessMessages();  // the posted wake-ups find nothing left to do
}

TEST_F(GuiThreadTest, ManyWorkersSynchronizeConcurrently)
{
    // 4 workers times 100 routines gives 400. The counter has no lock, so an exact 400 depends on
    // the routines running one at a time on this thread.
    int counter = 0;  // touched by the GUI thread only
    std::vector<std::unique_ptr<TestWorker>> workers;
    for (int w = 0; w < 4; ++w) {
        workers.push_back(std::make_unique<TestWorker>([&counter](TestWorker& self) {
            for (int i = 0; i < 100; ++i)
                self.Synchronize([&counter] { ++counter; });
        }));
    }
    for (auto& worker : workers)
        worker->Start();
    auto allDone = [&] {
        for (auto& worker : workers)
            if (!worker->done)
                return false;
        return true;
    };
    while (!allDone())
        HandleMessage();
    EXPECT_EQ(counter, 400);
}

// The routine's exception is thrown again inside the worker's Synchronize, where it is caught, so
// Execute ends normally and no fatal message is kept.
TEST_F(GuiThreadTest, RoutineExceptionReturnsToTheWorker)
{
    std::string caught;
    TestWorker worker([&caught](TestWorker& self) {
        try {
            self.Synchronize([] { throw Exception("General setup failure"); });
        } catch (const Exception& e) {
            caught = e.what();
        }
    });
    worker.Start();
    worker.WaitFor();
    EXPECT_EQ(caught, "General setup failure");
    EXPECT_EQ(worker.FatalMessage(), "");
}

// The throw ends Execute before its closing routine, so done stays false while the message is
// kept.
TEST_F(GuiThreadTest, ExecuteExceptionEndsThreadWithItsMessage)
{
    TestWorker worker([](TestWorker&) { throw EConvertError("'x' is not a valid integer value"); });
    worker.Start();
    worker.WaitFor();
    EXPECT_TRUE(worker.Finished());
    EXPECT_FALSE(worker.done);
    EXPECT_EQ(worker.FatalMessage(), "'x' is not a valid integer value");
}

// The body ends only when it sees Terminated. done being true shows Execute still reached its
// closing routine, served by WaitFor.
TEST_F(GuiThreadTest, TerminateIsCooperative)
{
    std::atomic<int> rounds{0};
    {
        TestWorker worker([&rounds](TestWorker& self) {
            while (!self.Terminated()) {
                ++rounds;
                ::Sleep(1);
            }
        });
        worker.Start();
        while (rounds < 3)
            ::Sleep(1);
        worker.Terminate();
        worker.WaitFor();
        EXPECT_TRUE(worker.done);
    }
    {
        // Destroyed without Start, this worker never runs its body, so rounds is never set to
        // -1000.
        TestWorker neverStarted([&rounds](TestWorker&) { rounds = -1000; });
    }
    EXPECT_GT(rounds, 0);
}

TEST_F(GuiThreadTest, AKilledThreadLeavesNoLockTaken)
{
    // Workers that never look at Terminated: one allocating without pause, one queueing routines
    // the GUI thread does not serve. Killed, each is finished at once, and the heap and the
    // routine queue still work.
    std::atomic<long> allocations{0};
    TestWorker allocating([&allocations](TestWorker&) {
        for (;;) {
            std::vector<std::string> garbage(64, std::string(100, 'x'));
            ++allocations;
        }
    });
    TestWorker queueing([](TestWorker& self) {
        for (;;)
            self.Synchronize([] {});
    });
    allocating.Start();
    queueing.Start();
    while (allocations < 1000)
        ::Sleep(1);
    ::Sleep(50);
    allocating.Kill();
    queueing.Kill();
    EXPECT_TRUE(allocating.Finished());
    EXPECT_TRUE(queueing.Finished());
    EXPECT_FALSE(allocating.done);
    // A large allocation after the kill would block for ever if a killed worker had been stopped
    // holding a heap lock.
    std::vector<std::string> after(10000, std::string(100, 'y'));
    EXPECT_EQ(after.back().size(), 100u);
    // Kill removed the queueing worker's pending request, which lived on its stack, so this takes
    // the queue lock and runs nothing stale.
    CheckSynchronize();
    // A full round trip through Synchronize shows the queue and the window still serve new
    // workers.
    TestWorker healthy([](TestWorker&) {});
    healthy.Start();
    healthy.WaitFor();
    EXPECT_TRUE(healthy.done);
}

// A plain TEST has no fixture and so no synchronisation window: Synchronize throws on the worker,
// and the rethrow makes the same text the fatal message.
TEST(GuiThread, SynchronizeWithoutGuiThreadFails)
{
    std::string caught;
    TestWorker worker([&caught](TestWorker& self) {
        try {
            self.Synchronize([] {});
        } catch (const Exception& e) {
            caught = e.what();
            throw;
        }
    });
    worker.Start();
    worker.WaitFor();
    EXPECT_EQ(caught, "Cannot synchronize: no GUI thread");
    EXPECT_EQ(worker.FatalMessage(), "Cannot synchronize: no GUI thread");
}

}  // namespace
}  // namespace setup::rtl
