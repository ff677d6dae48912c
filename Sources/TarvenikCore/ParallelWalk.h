#pragma once

// Machinery of the parallel folder walk: a work-stealing pool of threads, a per-thread
// folder listing buffer fed by getdents64, and the choice of a thread count.

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace tarvenik::parallel {

// The most threads a walk uses, whatever the machine has.
constexpr unsigned maxThreads = 256;

// The hardware threads this process may run on (its affinity mask included).
unsigned usableCores();

// Calls work(0) … work(threads - 1), each on a thread of its own, work(0) on the calling one,
// and returns when all have returned. An index whose thread cannot be started runs on the
// calling thread instead. `work` must not throw.
void runOnThreads(unsigned threads, const std::function<void(unsigned)>& work);

// Starts a thread as std::thread does (std::system_error when the system has no room for one).
std::thread startThread(std::function<void()> body);
// For tests: every start after the next `allowed` fails as if the system had no room for the
// thread; a negative count lets all start again.
void failThreadStartsAfter(int allowed);

// The threads a walk of the folder open as `folderFd` should use: `requested` when it is
// not 0, else the machine's hardware threads, fewer for a folder on a rotating disk or a
// network file system (where many readers at once mostly add seeks or round trips).
unsigned walkThreadCount(int folderFd, unsigned requested);

// What limits the thread count for a folder's file system, for walkThreadCount and tests.
enum class StorageKind { local, rotating, network };
StorageKind storageKindOf(int folderFd);

// How many folder descriptors a walk keeps open at once for the folders below them, leaving
// the rest of the process's descriptor limit alone.
int openFolderBudget();

// One thread's buffer for getdents64. Reused for every folder that thread lists.
class DirectoryBuffer {
public:
    explicit DirectoryBuffer(std::size_t bytes = 64 * 1024);
    DirectoryBuffer(const DirectoryBuffer&) = delete;
    DirectoryBuffer& operator=(const DirectoryBuffer&) = delete;

    enum class Listing { complete, stopped, failed };

    // Calls `entry(name)` for every entry of the folder open as `fd`, in the order the file
    // system lists them, leaving out "." and ".." and entries with inode 0 (as readdir does).
    // `entry` returns false to stop early. A read error ends the listing as `failed`, also
    // after some entries were given.
    template <typename Entry> Listing forEachEntry(int fd, Entry&& entry);

private:
    // Fills the buffer; returns the bytes read, 0 at the end, -1 on error.
    long fill(int fd);

    std::unique_ptr<char[]> data_;
    std::size_t size_;
};

// A pool of threads that work on tasks; each thread takes its own newest task first and,
// when it has none, steals the oldest task of another thread (the oldest are the folders
// nearest the top, the largest pieces of work).
template <typename Task> class WorkStealingPool {
public:
    using Handler = std::function<void(unsigned worker, Task task)>;

    // The handler must not throw: a task counts as handled when it returns.
    WorkStealingPool(unsigned workers, Handler handler);
    ~WorkStealingPool() { join(); }
    WorkStealingPool(const WorkStealingPool&) = delete;
    WorkStealingPool& operator=(const WorkStealingPool&) = delete;

    unsigned workers() const { return static_cast<unsigned>(queues_.size()); }

    // Starts the threads with one task. Call once. A thread the system cannot start leaves its
    // part to the others (they take tasks from every queue); when none starts, the calling
    // thread does the work in its waits and its join.
    void start(Task seed);
    // From inside the handler: more work for the calling worker.
    void push(unsigned worker, Task task);
    // Waits until every task is handled or `timeout` passed; true when all are handled.
    bool waitFor(std::chrono::nanoseconds timeout);
    void join();
    // The threads that started.
    unsigned threadsStarted() const { return static_cast<unsigned>(threads_.size()); }

private:
    struct alignas(64) Queue {
        std::mutex lock;
        std::deque<Task> tasks;
    };

    void run(unsigned worker);
    // Handles tasks on the calling thread, as worker 0, until none is left or `deadline` passed.
    void work(std::chrono::steady_clock::time_point deadline);
    bool takeOwn(unsigned worker, Task& task);
    bool steal(unsigned worker, Task& task);
    void finishOne();

    Handler handler_;
    std::vector<std::unique_ptr<Queue>> queues_;
    std::vector<std::thread> threads_;
    // Tasks pushed and not yet handled; the pool is done when it falls to 0.
    std::atomic<std::int64_t> active_{0};
    std::atomic<bool> done_{false};
    // Idle workers sleep on the epoch, which every push moves on.
    std::atomic<std::uint32_t> epoch_{0};
    std::atomic<std::uint32_t> sleepers_{0};
    std::mutex doneLock_;
    std::condition_variable doneSignal_;
};

// ---- Implementation --------------------------------------------------------------------------

template <typename Entry> DirectoryBuffer::Listing DirectoryBuffer::forEachEntry(int fd, Entry&& entry) {
    for (;;) {
        long got = fill(fd);
        if (got == 0)
            return Listing::complete;
        if (got < 0)
            return Listing::failed;
        const auto filled = static_cast<std::size_t>(got);
        std::size_t offset = 0;
        while (offset < filled) {
            // Records are 8-byte aligned in the buffer, which is aligned for any type.
            const auto* record = reinterpret_cast<const struct dirent64*>(data_.get() + offset);
            offset += record->d_reclen;
            const char* name = record->d_name;
            if (record->d_ino == 0 || (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))))
                continue;
            if (!entry(std::string_view(name)))
                return Listing::stopped;
        }
    }
}

template <typename Task>
WorkStealingPool<Task>::WorkStealingPool(unsigned workers, Handler handler) : handler_(std::move(handler)) {
    if (workers == 0)
        workers = 1;
    for (unsigned i = 0; i < workers; ++i)
        queues_.push_back(std::make_unique<Queue>());
}

template <typename Task> void WorkStealingPool<Task>::start(Task seed) {
    active_.store(1);
    queues_[0]->tasks.push_back(seed);
    threads_.reserve(queues_.size());
    for (unsigned i = 0; i < queues_.size(); ++i) {
        // The system has no room for more threads, or no memory for one's state: the ones
        // started share the work.
        try {
            threads_.push_back(startThread([this, i] { run(i); }));
        } catch (const std::system_error&) {
            break;
        } catch (const std::bad_alloc&) {
            break;
        }
    }
}

template <typename Task> void WorkStealingPool<Task>::push(unsigned worker, Task task) {
    // Counted before it can be taken, so the count cannot reach 0 while work remains.
    active_.fetch_add(1, std::memory_order_relaxed);
    try {
        std::lock_guard guard(queues_[worker]->lock);
        queues_[worker]->tasks.push_back(task);
    } catch (...) {
        // Not stored (no memory): not counted either, or the pool would wait for it forever.
        // The caller's own task is still counted, so the count cannot reach 0 here.
        active_.fetch_sub(1, std::memory_order_relaxed);
        throw;
    }
    epoch_.fetch_add(1, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) > 0)
        epoch_.notify_all();
}

template <typename Task> bool WorkStealingPool<Task>::takeOwn(unsigned worker, Task& task) {
    Queue& queue = *queues_[worker];
    std::lock_guard guard(queue.lock);
    if (queue.tasks.empty())
        return false;
    task = queue.tasks.back();
    queue.tasks.pop_back();
    return true;
}

template <typename Task> bool WorkStealingPool<Task>::steal(unsigned worker, Task& task) {
    const unsigned count = workers();
    for (unsigned step = 1; step < count; ++step) {
        Queue& queue = *queues_[(worker + step) % count];
        std::lock_guard guard(queue.lock);
        if (!queue.tasks.empty()) {
            task = queue.tasks.front();
            queue.tasks.pop_front();
            return true;
        }
    }
    return false;
}

template <typename Task> void WorkStealingPool<Task>::finishOne() {
    if (active_.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    {
        std::lock_guard guard(doneLock_);
        done_.store(true, std::memory_order_release);
    }
    doneSignal_.notify_all();
    epoch_.fetch_add(1, std::memory_order_seq_cst);
    epoch_.notify_all();
}

template <typename Task> void WorkStealingPool<Task>::run(unsigned worker) {
    Task task;
    for (;;) {
        if (takeOwn(worker, task) || steal(worker, task)) {
            handler_(worker, task);
            finishOne();
            continue;
        }
        // Nothing to take: sleep until a push or the end. Reading the epoch before looking
        // again means a push made after the last look always wakes this worker.
        std::uint32_t seen = epoch_.load(std::memory_order_seq_cst);
        if (done_.load(std::memory_order_acquire))
            return;
        if (steal(worker, task) || takeOwn(worker, task)) {
            handler_(worker, task);
            finishOne();
            continue;
        }
        sleepers_.fetch_add(1, std::memory_order_seq_cst);
        if (epoch_.load(std::memory_order_seq_cst) == seen && !done_.load(std::memory_order_acquire))
            epoch_.wait(seen, std::memory_order_seq_cst);
        sleepers_.fetch_sub(1, std::memory_order_seq_cst);
    }
}

template <typename Task> void WorkStealingPool<Task>::work(std::chrono::steady_clock::time_point deadline) {
    Task task;
    while (takeOwn(0, task) || steal(0, task)) {
        handler_(0, task);
        finishOne();
        if (std::chrono::steady_clock::now() >= deadline)
            return;
    }
}

template <typename Task> bool WorkStealingPool<Task>::waitFor(std::chrono::nanoseconds timeout) {
    if (threads_.empty())
        work(std::chrono::steady_clock::now() + timeout);
    std::unique_lock guard(doneLock_);
    return doneSignal_.wait_for(guard, timeout, [this] { return done_.load(std::memory_order_acquire); });
}

template <typename Task> void WorkStealingPool<Task>::join() {
    if (threads_.empty())
        work(std::chrono::steady_clock::time_point::max());
    for (std::thread& thread : threads_)
        if (thread.joinable())
            thread.join();
    threads_.clear();
}

} // namespace tarvenik::parallel
