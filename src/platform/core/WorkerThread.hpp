#pragma once
// A thread with a message queue. Every thread has a handle: the threads started by create, and
// the main thread or any other thread, whose handle is made when it first asks for current().
// Anyone may append a value to a thread's queue; only the thread itself reads its queue.
//
// An exception that escapes a thread's function ends the program (std::terminate), like an
// uncaught error anywhere else: a thread that may fail catches its own errors.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/core/Value.hpp"

namespace platform::core {

class WorkerThread {
public:
    /// Starts a thread running `function` and returns its handle.
    static std::shared_ptr<WorkerThread> create(std::function<void()> function);
    /// The calling thread's handle.
    static std::shared_ptr<WorkerThread> current();
    /// Takes the oldest value of the calling thread's queue. When the queue is empty: waits for a
    /// value when `block` is true, otherwise returns null at once.
    static Value readMessage(bool block);

    /// Appends a value to this thread's queue.
    void sendMessage(Value message);

    /// Waits until a thread started by create has finished. Does nothing for a thread that was
    /// not started by create or was joined already; a thread cannot join itself (Error).
    void join();

    WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    ~WorkerThread();

private:
    Value takeMessage(bool block);

    std::mutex lock_;
    std::condition_variable arrived_;
    std::deque<Value> queue_;
    std::thread thread_;
    std::thread::id id_;    // the started thread's id, fixed before the thread runs its function
    std::mutex startLock_;  // held by create until thread_ and id_ are set
    std::mutex joinLock_;   // serialises join
};

}  // namespace platform::core
