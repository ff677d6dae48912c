/*
 * Builds what the tests run on: a private environment, real files on disk, in-memory trees, and
 * text dumps to compare trees by. Everything on disk goes under one root per process, which
 * prepareTestEnvironment() creates or adopts and then exports, so child processes land in the same
 * place. File helpers create missing parent folders themselves, and report failures as
 * std::system_error; removal is the exception and stays quiet. In-memory trees are put together
 * first and finalized last, since a folder's totals depend on its children.
 */
#include "Support/Fixtures.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <stdexcept>
#include <system_error>

namespace tarvenik::fixtures {

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Works on the text alone: "/x/y" gives "/x", "/x" gives "/", and a bare "x" gives ".", so the
// result can go straight to makeDirs().
std::string parentOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

} // namespace

const std::string& testRoot() {
    // Initialised once, on the first call; later changes to TARVENIK_TEST_ROOT do not move the
    // root of a running process.
    static std::string root = [] {
        const char* env = std::getenv("TARVENIK_TEST_ROOT");
        if (env && *env)
            return std::string(env);
        std::string tmpl = "/tmp/tarvenik-test-XXXXXX";
        // mkdtemp() writes the chosen name over the X characters, so it needs the string's own
        // buffer.
        if (!mkdtemp(tmpl.data()))
            fail("mkdtemp");
        return tmpl;
    }();
    return root;
}

// Call it before anything reads the home, XDG, locale or time zone settings, since code that has
// cached them keeps the old values.
void prepareTestEnvironment() {
    const std::string& root = testRoot();
    chmod(root.c_str(), 0755); // children that drop privileges must reach their fixtures
    setenv("TARVENIK_TEST_ROOT", root.c_str(), 1);
    for (const char* sub : {"home", "data", "config", "datadirs", "cache"})
        makeDirs(root + "/" + sub);
    setenv("HOME", (root + "/home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root + "/datadirs").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    // A platform chosen by the caller wins, so the tests can still be run on a real display.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TZ", "UTC", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Changing the environment does not touch the running process by itself: tzset() takes up TZ,
    // and setlocale() sets the locale that LC_ALL only announces to children.
    tzset();
    std::setlocale(LC_ALL, "C.UTF-8");
}

TempDir::TempDir() : TempDir(testRoot()) {}

TempDir::TempDir(const std::string& parent) {
    makeDirs(parent);
    std::string tmpl = parent + "/t-XXXXXX";
    if (!mkdtemp(tmpl.data()))
        fail("mkdtemp " + tmpl);
    chmod(tmpl.c_str(), 0755); // an unprivileged child must be able to enter it
    path_ = tmpl;
}

// An exception leaving a destructor would end the test program, so a failed clean-up leaves files
// behind instead.
TempDir::~TempDir() {
    try {
        removeTree(path_);
    } catch (...) {
    }
}

void makeDirs(const std::string& path) {
    if (path.empty())
        return;
    // Starting at 1 skips the slash of an absolute path, which would otherwise give an empty first
    // part. "/a/b" makes "/a", then "/a/b".
    std::size_t pos = 1;
    while (true) {
        std::size_t slash = path.find('/', pos);
        std::string part = path.substr(0, slash);
        // A name that already exists counts as done, so fixtures can share parents and call this
        // repeatedly.
        if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            fail("mkdir " + part);
        if (slash == std::string::npos)
            break;
        pos = slash + 1;
    }
}

// Replaces the contents of an existing file. The bytes are really written, not left as a hole, so
// the size on disk can be tested too. With 0 bytes the loop is skipped and an empty file remains.
void writeFile(const std::string& path, std::size_t bytes, char fill) {
    makeDirs(parentOf(path));
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        fail("open " + path);
    // One block of at most 65536 bytes is reused: 150000 bytes go out as 65536, 65536 and 18928.
    std::string block(std::min<std::size_t>(bytes, 1 << 16), fill);
    std::size_t left = bytes;
    while (left > 0) {
        std::size_t n = std::min(left, block.size());
        ssize_t w = write(fd, block.data(), n);
        if (w <= 0) {
            close(fd);
            fail("write " + path);
        }
        // write() may take less than it was offered, so only what it took is counted off.
        left -= static_cast<std::size_t>(w);
    }
    close(fd);
}

// The target is stored as given and need not exist; a relative one is resolved from the link's
// folder, not from the working directory.
void makeSymlink(const std::string& target, const std::string& linkPath) {
    makeDirs(parentOf(linkPath));
    if (symlink(target.c_str(), linkPath.c_str()) != 0)
        fail("symlink " + linkPath);
}

void makeHardLink(const std::string& existing, const std::string& linkPath) {
    makeDirs(parentOf(linkPath));
    if (link(existing.c_str(), linkPath.c_str()) != 0)
        fail("link " + linkPath);
}

void makeFifo(const std::string& path) {
    makeDirs(parentOf(path));
    if (mkfifo(path.c_str(), 0644) != 0)
        fail("mkfifo " + path);
}

// Best effort: a missing path is no error, and entries that cannot be removed are passed over.
// Symbolic links are removed, not followed.
void removeTree(const std::string& path) {
    // Iterative post-order removal with descriptors, so depth and path length do not matter.
    struct Level {
        int fd;
        DIR* dir;
    };
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        unlink(path.c_str());
        return;
    }
    // Tests leave folders without permissions behind; the owner must have them back before the
    // folder can be listed and emptied.
    chmod(path.c_str(), 0700);
    int top = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (top < 0)
        return;
    std::vector<Level> stack;
    std::vector<std::string> names; // name of each pushed level within its parent
    stack.push_back({top, fdopendir(top)});
    // The top folder has no parent on the stack, so its name is a blank that keeps both vectors
    // the same length; rmdir() at the end removes it by path.
    names.emplace_back();
    while (!stack.empty()) {
        Level& level = stack.back();
        if (!level.dir) {
            stack.pop_back();
            names.pop_back();
            continue;
        }
        errno = 0;
        dirent* entry = readdir(level.dir);
        if (!entry) {
            // Closes the level's descriptor as well, since fdopendir() took it over.
            closedir(level.dir);
            std::string name = names.back();
            stack.pop_back();
            names.pop_back();
            // After the pop the top of the stack is the parent, whose descriptor is still open,
            // and the finished folder is empty and can go.
            if (!stack.empty())
                unlinkat(stack.back().fd, name.c_str(), AT_REMOVEDIR);
            continue;
        }
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat cst;
        if (fstatat(level.fd, name.c_str(), &cst, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(cst.st_mode)) {
            fchmodat(level.fd, name.c_str(), 0700, 0);
            int fd = openat(level.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) {
                unlinkat(level.fd, name.c_str(), AT_REMOVEDIR);
                continue;
            }
            DIR* dir = fdopendir(fd);
            // This may move the stack's storage, so the reference level must not be used after it.
            stack.push_back({fd, dir});
            names.push_back(name);
        } else {
            unlinkat(level.fd, name.c_str(), 0);
        }
    }
    rmdir(path.c_str());
}

std::int64_t allocatedBytes(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        fail("lstat " + path);
    // st_blocks counts units of 512 bytes whatever the file system's block size: 8 blocks are 4096
    // bytes.
    return static_cast<std::int64_t>(st.st_blocks) * 512;
}

std::int64_t lstatMtime(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        fail("lstat " + path);
    return static_cast<std::int64_t>(st.st_mtim.tv_sec);
}

// Each step is relative to the last folder's descriptor, so the whole path may grow longer than
// the system accepts in one call. At most two descriptors are open at a time.
void makeDeepChain(const std::string& base, std::size_t depth, const std::string& component) {
    makeDirs(base);
    int fd = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        fail("open " + base);
    for (std::size_t i = 0; i < depth; ++i) {
        if (mkdirat(fd, component.c_str(), 0755) != 0 && errno != EEXIST) {
            close(fd);
            fail("mkdirat");
        }
        int next = openat(fd, component.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        if (next < 0)
            fail("openat");
        fd = next;
    }
    close(fd);
}

DiskFixture::DiskFixture(bool withUnreadable) {
    root = dir.path() + "/root";
    writeFile(root + "/docs/a.txt", 4096);
    writeFile(root + "/docs/b.bin", 65536);
    writeFile(root + "/docs/empty", 0);
    writeFile(root + "/links/hard1", 32768);
    // One inode under two folders, so a scan meets the same blocks twice.
    makeHardLink(root + "/links/hard1", root + "/other/hard2");
    makeSymlink("../docs", root + "/links/to-docs");
    makeSymlink("/nonexistent/target", root + "/links/dangling");
    makeFifo(root + "/pipe");
    // The bytes ff and fe never occur in UTF-8, so this name cannot be decoded as text.
    writeFile(root + "/odd/bad\xff\xfe", 100);
    writeFile(root + "/odd/new\nline", 200);
    writeFile(root + "/odd/back\\slash", 300);
    writeFile(root + "/odd/spa ce", 10);
    // This is é as one code point; the next name spells it as e plus a combining accent, so the
    // two differ in bytes though they look alike.
    writeFile(root + "/odd/\xc3\xa9", 20);
    writeFile(root + "/odd/e\xcc\x81x", 30);
    // 255 bytes is the longest name common Linux file systems take.
    writeFile(root + "/odd/" + std::string(255, 'n'), 40);
    // Sizes cycle from 0 to 6000 bytes: f6 has 6000 and f7 is empty again.
    for (int i = 0; i < 2000; ++i)
        writeFile(root + "/wide/f" + std::to_string(i), static_cast<std::size_t>(i % 7) * 1000);
    makeDeepChain(root + "/deep", 60);
    if (withUnreadable) {
        writeFile(root + "/locked/secret", 5000);
        // Must follow the write, since a folder with mode 0 takes no new files from an ordinary
        // user. Root gets in regardless, so the lock shows only to an unprivileged process.
        chmod((root + "/locked").c_str(), 0);
    }
}

// Runs before the members are destroyed, so the locked folder is open again when dir goes. Without
// such a folder chmod() fails, to no effect.
DiskFixture::~DiskFixture() {
    chmod((root + "/locked").c_str(), 0700);
}

// ---- In-memory trees ----------------------------------------------------------------------

TreeBuilder::TreeBuilder(std::string rootPath, std::string rootName) : tree_(std::make_shared<FileTree>()) {
    tree_->setRoot(tree_->makeNode(rootName, FileNode::Kind::directory, 0, 0, rootPath));
}

FileNode* TreeBuilder::folder(FileNode* parent, std::string_view name, std::int64_t ownSize,
                              std::int64_t modified) {
    FileNode* node = tree_->makeNode(name, FileNode::Kind::directory, ownSize, 0);
    node->setModified(modified);
    tree_->appendChild(parent, node);
    return node;
}

FileNode* TreeBuilder::file(FileNode* parent, std::string_view name, std::int64_t size, std::int64_t modified,
                            FileNode::Kind kind) {
    FileNode* node = tree_->makeNode(name, kind, size, 1);
    node->setModified(modified);
    tree_->appendChild(parent, node);
    return node;
}

// Call it after the last folder() or file(): those only link nodes in, and the finalizing pass
// happens here.
std::shared_ptr<FileTree> TreeBuilder::finish() {
    finalizeAll(tree_->root());
    return tree_;
}

// The same options give the same tree: the generator's sequence is fixed by the standard, and
// plain remainders are used instead of library distributions. Adding, dropping or reordering a
// draw changes every tree after it. maxChildren must not be 0, as it is a divisor.
std::shared_ptr<FileTree> syntheticTree(const SyntheticOptions& options) {
    static const char* const words[] = {"Documents", "node_modules", "src",    "build",  "Library", "cache",
                                        "Photos",    "project",      "lib",    "assets", "vendor",  "tmp",
                                        "Downloads", "DerivedData",  "Caches", "logs",   "target",  ".git"};
    static const char* const extensions[] = {".txt", ".jpg", ".mov", ".o",   ".js", ".json",
                                             ".dmg", ".zip", ".png", ".log", ".h",  ".cpp"};
    std::mt19937_64 rng(options.seed);
    auto tree = std::make_shared<FileTree>();
    FileNode* root = tree->makeNode("synthetic", FileNode::Kind::directory, 4096, 0, options.rootPath);
    tree->setRoot(root);
    struct Pending {
        FileNode* folder;
        std::size_t depth;
    };
    std::vector<Pending> queue{{root, 0}};
    std::vector<FileNode*> folders{root};
    std::size_t made = 1;
    std::size_t next = 0;
    std::vector<FileNode*> kids;
    // The root counts as the first node. The tree can end up smaller than nodeCount when the queue
    // runs out of folders to fill.
    while (next < queue.size() && made < options.nodeCount) {
        // A copy, because pushing to the queue below may move its storage.
        Pending p = queue[next++];
        std::size_t count = 1 + rng() % options.maxChildren;
        kids.clear();
        for (std::size_t i = 0; i < count && made < options.nodeCount; ++i, ++made) {
            // With maxDepth 3, folders appear at depths 1 and 2 and only files at depth 3. Above
            // the limit about one node in four is a folder.
            bool isFolder = p.depth + 1 < options.maxDepth && rng() % 4 == 0;
            std::string name = words[rng() % std::size(words)];
            // The running number keeps names unique, as in "src-17".
            name += "-" + std::to_string(made);
            if (isFolder) {
                FileNode* n = tree->makeNode(name, FileNode::Kind::directory, 4096, 0);
                n->setModified(static_cast<std::int64_t>(1600000000 + rng() % 100000000));
                kids.push_back(n);
                queue.push_back({n, p.depth + 1});
                folders.push_back(n);
            } else {
                name += extensions[rng() % std::size(extensions)];
                std::int64_t size = static_cast<std::int64_t>((rng() % 2000) * 4096);
                FileNode* n = tree->makeNode(name, FileNode::Kind::file, size, 1);
                n->setModified(static_cast<std::int64_t>(1600000000 + rng() % 100000000));
                kids.push_back(n);
            }
        }
        tree->setChildren(p.folder, kids);
        // Leave the queue order breadth-first; finish by finalizing deepest first.
    }
    // A folder is listed after its parent, so going backwards finalizes children before the folder
    // that sums them up.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        (*it)->finalize();
    return tree;
}

std::string escapeBytes(std::string_view bytes) {
    return unicode::escapedBytes(bytes);
}

// One line per node, parents before children: depth, kind, unreadable flag, size, item count,
// modification time, escaped name. Child order is kept, so trees that differ only in that order
// give different dumps.
std::string dumpTree(const FileNode* root) {
    std::string out;
    struct Item {
        const FileNode* node;
        int depth;
    };
    std::vector<Item> stack{{root, 0}};
    while (!stack.empty()) {
        Item item = stack.back();
        stack.pop_back();
        const FileNode* n = item.node;
        out += std::to_string(item.depth) + " " + std::to_string(static_cast<int>(n->kind())) + " " +
               (n->isUnreadable() ? "1" : "0") + " " + std::to_string(n->size()) + " " +
               std::to_string(n->itemCount()) + " " + std::to_string(n->modified()) + " " +
               escapeBytes(n->name()) + "\n";
        auto kids = n->children();
        // Pushed backwards so that the first child is popped first.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back({*it, item.depth + 1});
    }
    return out;
}

// Runs work in a forked child without root's rights, and brings back only its returned string and
// a status: 0 for success, 3 when privileges could not be dropped, 4 for an exception. Changes
// work makes in memory stay in the child.
ChildResult runAsNobody(const std::function<std::string()>& work) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        fail("pipe");
    pid_t pid = fork();
    if (pid < 0)
        fail("fork");
    if (pid == 0) {
        close(fds[0]);
        int code = 0;
        std::string output;
        // The user id goes last: once it is given up, the process may no longer change its groups.
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) {
            output = "could not drop privileges";
            code = 3;
        } else {
            try {
                output = work();
            } catch (const std::exception& e) {
                output = std::string("exception: ") + e.what();
                code = 4;
            }
        }
        std::size_t off = 0;
        while (off < output.size()) {
            ssize_t w = write(fds[1], output.data() + off, output.size() - off);
            if (w <= 0)
                break;
            off += static_cast<std::size_t>(w);
        }
        // Skips exit handlers and the flushing of stdio buffers copied from the parent, whose text
        // would otherwise appear twice.
        _exit(code);
    }
    // While the parent held this end open, its read loop would never see the end of the output.
    close(fds[1]);
    ChildResult result;
    char buf[4096];
    ssize_t n;
    // Drained before waitpid(): a child with more output than the pipe holds would block, and both
    // would wait forever.
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        result.output.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal reports as a shell does: signal 11 gives 139.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

ScopedVariable::ScopedVariable(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
    // Copied at once, since the setenv() below may invalidate the pointer. A variable that was
    // unset leaves old_ empty, and the destructor then unsets it rather than setting it to "".
    if (const char* old = std::getenv(name_.c_str()))
        old_ = old;
    if (value)
        ::setenv(name_.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

ScopedVariable::~ScopedVariable() {
    if (old_)
        ::setenv(name_.c_str(), old_->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

} // namespace tarvenik::fixtures
