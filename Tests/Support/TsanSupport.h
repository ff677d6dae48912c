#pragma once

// What the plain-thread concurrency tests share: a deadlock watchdog, failures gathered from
// reader threads, edits that remove and put back nodes while readers run, and a pass cut
// short by a pending edit.

#include "TarvenikCore/FileNode.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace tarvenik::tsan {

// Aborts the process when the test has not finished in time: a deadlock must not hang CI.
// `what` names the threads in the message ("<what> did not finish: deadlock?").
class Watchdog {
public:
    Watchdog(std::chrono::seconds limit, const char* what)
        : thread_([this, limit, what] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
                  std::fprintf(stderr, "watchdog: %s did not finish: deadlock?\n", what);
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

// Failures found on reader threads, reported by the test's own thread at the end.
struct Failures {
    std::mutex mutex;
    std::vector<std::string> messages;
    void add(std::string message) {
        std::lock_guard lock(mutex);
        messages.push_back(std::move(message));
    }
};

// The names in `folder` other than "." and ".."; none when it cannot be listed.
inline std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> out;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                out.emplace_back(e->d_name);
        ::closedir(dir);
    }
    return out;
}

// Sleeps `step` at a time until `done` holds or `limit` has passed; returns `done()`.
template <typename Done>
bool waitUntil(Done done, std::chrono::seconds limit, std::chrono::milliseconds step) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(step);
    return done();
}

// The nodes below the root's children: the ones random edits take out and put back.
inline std::vector<FileNode*> nodesBelowTopLevel(FileNode* root) {
    std::vector<FileNode*> nodes;
    forEachPreOrder(root, [&](FileNode* n) {
        if (n != root && n->parent() != root)
            nodes.push_back(n);
        return true;
    });
    return nodes;
}

// 300 edits on this thread: a random node of `nodes` (chosen by `seed`) leaves its parent in
// one EditAccess step and comes back in the next, 200 µs later.
inline void removeAndReinsertRandomly(FileTree& tree, const std::vector<FileNode*>& nodes,
                                      std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    for (int edit = 0; edit < 300; ++edit) {
        FileNode* node = nodes[rng() % nodes.size()];
        FileNode* parent = node->parent();
        if (!parent)
            continue;
        {
            FileTree::EditAccess access(tree);
            node->removeFromParent();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        {
            FileTree::EditAccess access(tree);
            node->reinsert(tree, parent);
        }
    }
}

// Runs `pass` (given a StopCheck) on a reader thread whose first poll waits until an edit is
// pending, then removes `victim` on this thread and, once the reader is done, puts it back;
// returns what the pass gave.
template <typename Result, typename Pass>
Result passCutShortByAnEdit(FileTree& tree, FileNode* victim, Pass pass) {
    std::atomic<bool> started{false};
    Result result{};
    std::thread reader([&] {
        FileTree::ReadAccess access(tree);
        bool first = true;
        result = pass([&] {
            if (first) {
                first = false;
                started = true;
                while (!tree.writerPending())
                    std::this_thread::yield();
            }
            return access.interrupted();
        });
    });
    while (!started)
        std::this_thread::yield();
    FileNode* parent = victim->parent();
    {
        FileTree::EditAccess edit(tree); // waits until the reader has let go
        EXPECT_TRUE(victim->removeFromParent());
    }
    reader.join();
    {
        FileTree::EditAccess edit(tree);
        victim->reinsert(tree, parent);
    }
    return result;
}

} // namespace tarvenik::tsan
