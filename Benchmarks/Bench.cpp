#include "Bench.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>

namespace bench {
namespace {

struct Entry {
    std::string usage;
    std::set<std::string> flags;
    Command command;
};

std::map<std::string, Entry>& registry() {
    static std::map<std::string, Entry> commands;
    return commands;
}

} // namespace

Registration::Registration(const char* name, const char* usage, std::vector<std::string> flags,
                           Command command) {
    registry()[name] = Entry{usage, std::set<std::string>(flags.begin(), flags.end()), std::move(command)};
}

std::optional<std::string> Args::get(const std::string& name) const {
    auto it = options.find(name);
    if (it == options.end())
        return std::nullopt;
    return it->second;
}

std::string Args::getOr(const std::string& name, const std::string& fallback) const {
    auto v = get(name);
    return v ? *v : fallback;
}

std::string escapeBytes(std::string_view bytes) {
    return tarvenik::unicode::escapedBytes(bytes);
}

std::string jsonString(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += "\"";
    return out;
}

std::int64_t peakRssBytes() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
}

std::int64_t nowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double secondsSince(std::int64_t startNanos) {
    return static_cast<double>(nowNanos() - startNanos) / 1e9;
}

std::string scanFailureText(const tarvenik::ScanError& error) {
    if (error.kind() != tarvenik::ScanError::Kind::cannotOpen)
        return error.description();
    // The scanner keeps no error number: the step that failed on the path is taken again.
    const std::string& path = error.path();
    int cause = 0;
    struct stat st;
    if (path.empty() || path.find('\0') != std::string::npos) {
        cause = EINVAL;
    } else if (::lstat(path.c_str(), &st) != 0) {
        cause = errno;
    } else if (S_ISDIR(st.st_mode)) {
        int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            cause = errno;
        else
            ::close(fd);
    }
    std::string text = "Couldn’t open “" + escapeBytes(path) + "”: ";
    text += cause != 0 ? std::strerror(cause) : "the walk stopped, and the path opens again now";
    return text;
}

std::shared_ptr<tarvenik::FileTree> scanOrReport(tarvenik::DiskScanner& scanner, const std::string& path,
                                                 const tarvenik::PathSet& exclusions,
                                                 const tarvenik::ProgressCallback& progress) {
    try {
        return scanner.scan(path, std::nullopt, exclusions, progress);
    } catch (const tarvenik::ScanError& error) {
        std::fprintf(stderr, "%s\n", scanFailureText(error).c_str());
        return nullptr;
    }
}

std::shared_ptr<tarvenik::FileTree> scanOrReport(const std::string& path,
                                                 const tarvenik::ProgressCallback& progress) {
    tarvenik::DiskScanner scanner;
    return scanOrReport(scanner, path, tarvenik::DiskScanner::defaultExclusions(path), progress);
}

std::string scanCountsJson(const std::string& path, const tarvenik::ScanProgress& last,
                           const tarvenik::FileTree* tree) {
    std::string nodes;
    if (tree) {
        std::int64_t count = 0;
        tarvenik::forEachPreOrder(tree->root(), [&](tarvenik::FileNode*) {
            ++count;
            return true;
        });
        nodes = ", \"nodes\": " + std::to_string(count);
    }
    return "{\"path\": " + jsonString(escapeBytes(path)) +
           ", \"files\": " + std::to_string(last.filesScanned) +
           ", \"directories\": " + std::to_string(last.directoriesScanned) +
           ", \"bytes\": " + std::to_string(last.bytesScanned) +
           ", \"errors\": " + std::to_string(last.errorCount) + nodes;
}

void printTreeLines(const tarvenik::FileNode* root) {
    struct Item {
        const tarvenik::FileNode* node;
        int depth;
    };
    std::vector<Item> stack{{root, 0}};
    std::string line;
    while (!stack.empty()) {
        Item item = stack.back();
        stack.pop_back();
        const auto* n = item.node;
        line.clear();
        line += std::to_string(item.depth);
        line += ' ';
        line += std::to_string(static_cast<int>(n->kind()));
        line += n->isUnreadable() ? " 1 " : " 0 ";
        line += std::to_string(n->size());
        line += ' ';
        line += std::to_string(n->itemCount());
        line += ' ';
        line += std::to_string(n->modified());
        line += ' ';
        line += escapeBytes(n->name());
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
        auto kids = n->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back({*it, item.depth + 1});
    }
}

} // namespace bench

int main(int argc, char** argv) {
    using namespace bench;
    auto& commands = registry();
    if (argc < 2 || commands.find(argv[1]) == commands.end()) {
        std::fprintf(stderr, "usage: tarvenik-bench COMMAND ...\n");
        for (const auto& [name, entry] : commands)
            std::fprintf(stderr, "  %s\n", entry.usage.c_str());
        return 64;
    }
    const Entry& entry = commands[argv[1]];
    Args args;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--", 0) == 0 && a.size() > 2) {
            std::string name = a.substr(2);
            if (entry.flags.count(name) || i + 1 >= argc) {
                args.options[name] = "";
            } else {
                args.options[name] = argv[++i];
            }
        } else {
            args.positional.push_back(a);
        }
    }
    return entry.command(args);
}
