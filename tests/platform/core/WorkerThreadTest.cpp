/*
 * Checks WorkerThread. current() gives every thread one lasting handle, create runs a function on
 * a new thread, and each handle owns a queue. sendMessage on a handle queues a Value for that
 * thread, and the static readMessage reads the calling thread's own queue, either blocking or
 * returning null when it is empty. The main thread's handle and queue last across tests, so each
 * test reads back every message it causes to be sent to main.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/Error.hpp"
#include "platform/core/WorkerThread.hpp"

using namespace platform::core;

namespace {

TEST(WorkerThread, EveryThreadHasOneHandle) {
    const auto main = WorkerThread::current();
    ASSERT_NE(main, nullptr);
    // Repeated calls on one thread return the same shared handle.
    EXPECT_EQ(WorkerThread::current(), main);

    std::shared_ptr<WorkerThread> seenInside;
    const auto worker = WorkerThread::create([&] { seenInside = WorkerThread::current(); });
    // Joining before the checks makes the worker's write to seenInside visible here.
    worker->join();
    EXPECT_EQ(seenInside, worker);
    EXPECT_NE(seenInside, main);

    // A thread not started by create gets a handle of its own too.
    std::shared_ptr<WorkerThread> plain;
    std::thread([&] { plain = WorkerThread::current(); }).join();
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain, main);
}

TEST(WorkerThread, NonBlockingReadOfAnEmptyQueueGivesNull) {
    // An empty queue gives a null Value at once, both on the main thread and on a fresh worker.
    EXPECT_TRUE(WorkerThread::readMessage(false).isNull());
    const auto worker = WorkerThread::create([] { EXPECT_TRUE(WorkerThread::readMessage(false).isNull()); });
    worker->join();
}

TEST(WorkerThread, MessagesArriveInTheOrderSent) {
    const auto main = WorkerThread::current();
    constexpr int count = 500;
    // main is captured by value, so the worker holds its own reference to the main thread's
    // handle.
    const auto worker = WorkerThread::create([main] {
        for (int i = 0; i < count; ++i) main->sendMessage(i);
        main->sendMessage("done");
    });
    // ASSERT_EQ stops at the first out-of-order message rather than reading on and blocking on an
    // emptied queue.
    for (int i = 0; i < count; ++i) ASSERT_EQ(WorkerThread::readMessage(true), Value(i));
    EXPECT_EQ(WorkerThread::readMessage(true), Value("done"));
    worker->join();
    // Every message has been read, so main's queue is empty for later tests.
    EXPECT_TRUE(WorkerThread::readMessage(false).isNull());
}

TEST(WorkerThread, MessagesFromSeveralSendersKeepEachSendersOrder) {
    const auto main = WorkerThread::current();
    constexpr int senders = 4;
    constexpr int perSender = 200;
    std::vector<std::shared_ptr<WorkerThread>> workers;
    for (int s = 0; s < senders; ++s)
        workers.push_back(WorkerThread::create([main, s] {
            // The value packs sender and index; since perSender is below 1000, v / 1000 is the
            // sender and v % 1000 its index. For example, sender 2's sixth message is 2005.
            for (int i = 0; i < perSender; ++i) main->sendMessage(s * 1000 + i);
        }));
    std::vector<int> next(senders, 0);
    for (int n = 0; n < senders * perSender; ++n) {
        const int v = WorkerThread::readMessage(true).asInt();
        // Messages of different senders may interleave, but each sender's indices must rise by
        // exactly one.
        EXPECT_EQ(v % 1000, next[v / 1000]);
        next[v / 1000] = v % 1000 + 1;
    }
    for (auto& w : workers) w->join();
}

TEST(WorkerThread, BlockingReadWaitsForTheMessage) {
    const auto main = WorkerThread::current();
    std::promise<void> waiting;
    std::atomic<bool> received{false};
    const auto worker = WorkerThread::create([&, main] {
        // Signals that the worker has started, so the sleep below measures a blocking read and not
        // thread start-up.
        waiting.set_value();
        const Value message = WorkerThread::readMessage(true);
        received = true;
        main->sendMessage(Value::array({message, Value("echo")}));
    });
    waiting.get_future().wait();
    // After 20 ms with nothing queued the worker must still be waiting; this cannot prove it would
    // never return early.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(received) << "the worker returned from a blocking read with nothing queued";

    const Value payload = Value::object({{"total", 17}, {"current", 3}});
    worker->sendMessage(payload);
    const Value reply = WorkerThread::readMessage(true);
    worker->join();
    EXPECT_TRUE(received);
    ASSERT_TRUE(reply.isArray());
    EXPECT_EQ(reply[0], payload) << "objects travel by reference";
    EXPECT_EQ(reply[1], Value("echo"));
}

TEST(WorkerThread, JoinRules) {
    std::atomic<bool> selfJoinFailed{false};
    std::shared_ptr<WorkerThread> self;
    std::promise<void> handleSet;
    auto future = handleSet.get_future();
    // The worker waits on the future so that self is assigned before it calls join on its own
    // handle; joining itself must throw Error.
    const auto worker = WorkerThread::create([&] {
        future.wait();
        try {
            self->join();
        } catch (const Error&) {
            selfJoinFailed = true;
        }
    });
    self = worker;
    handleSet.set_value();
    worker->join();
    worker->join();  // a second join does nothing
    EXPECT_TRUE(selfJoinFailed);
    // The main thread's handle was not made by create, so join returns at once.
    WorkerThread::current()->join();  // not started by create: nothing to wait for
}

TEST(WorkerThread, HandleMayBeDroppedWhileTheThreadRuns) {
    // The promise is held by a shared_ptr so it outlives the scope in which the handle is dropped.
    auto result = std::make_shared<std::promise<int>>();
    auto future = result->get_future();
    {
        auto worker = WorkerThread::create([result] {
            // The worker queues a message to itself and reads it back, so the result is 41 + 1.
            WorkerThread::current()->sendMessage(41);
            result->set_value(WorkerThread::readMessage(true).asInt() + 1);
        });
    }  // the thread keeps its own handle and queue
    EXPECT_EQ(future.get(), 42);
}

}  // namespace
