#include "platform/core/WorkerThread.hpp"

#include "platform/core/Error.hpp"

namespace platform::core {

namespace {

// The calling thread's handle; it keeps the handle (and its queue) alive while the thread runs.
thread_local std::shared_ptr<WorkerThread> currentHandle;

}  // namespace

std::shared_ptr<WorkerThread> WorkerThread::create(std::function<void()> function) {
    auto handle = std::make_shared<WorkerThread>();
    // The new thread waits until thread_ and id_ are set, so that it may use its own handle.
    std::lock_guard starting(handle->startLock_);
    handle->thread_ = std::thread([handle, function = std::move(function)]() mutable {
        { std::lock_guard started(handle->startLock_); }
        currentHandle = std::move(handle);
        function();
    });
    handle->id_ = handle->thread_.get_id();
    return handle;
}

std::shared_ptr<WorkerThread> WorkerThread::current() {
    if (!currentHandle) currentHandle = std::make_shared<WorkerThread>();
    return currentHandle;
}

Value WorkerThread::readMessage(bool block) { return current()->takeMessage(block); }

void WorkerThread::sendMessage(Value message) {
    {
        std::lock_guard guard(lock_);
        queue_.push_back(std::move(message));
    }
    arrived_.notify_one();
}

Value WorkerThread::takeMessage(bool block) {
    std::unique_lock guard(lock_);
    if (block)
        arrived_.wait(guard, [this] { return !queue_.empty(); });
    else if (queue_.empty())
        return Value();
    Value message = std::move(queue_.front());
    queue_.pop_front();
    return message;
}

void WorkerThread::join() {
    if (id_ == std::this_thread::get_id()) throw Error("A thread cannot join itself");
    std::lock_guard guard(joinLock_);
    if (thread_.joinable()) thread_.join();
}

WorkerThread::~WorkerThread() {
    if (!thread_.joinable()) return;
    // The last reference goes either on the thread itself, as it ends, or elsewhere after the
    // thread has let go of its handle, when it is about to finish.
    if (id_ == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

}  // namespace platform::core
