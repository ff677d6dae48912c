#include "TarvenikCore/TreeSearch.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <algorithm>

namespace tarvenik {
namespace {

bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

// Containment of the needle's search key in a name's search key. ASCII names (nearly all)
// are lower-cased into one reused buffer; others take the full Unicode key.
class NameMatcher {
public:
    explicit NameMatcher(std::string_view needle)
        : key_(unicode::searchKey(needle)), keyIsAscii_(isAscii(key_)),
          buffer_(FileNode::maxNameLength, '\0') {}

    bool matches(std::string_view name) {
        const std::size_t n = name.size();
        unsigned char high = 0;
        char* out = buffer_.data();
        for (std::size_t i = 0; i < n; ++i) {
            unsigned char c = static_cast<unsigned char>(name[i]);
            high |= c;
            out[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        }
        if (high < 0x80)
            return keyIsAscii_ && n >= key_.size() &&
                   std::string_view(out, n).find(key_) != std::string_view::npos;
        return unicode::searchKey(name).find(key_) != std::string::npos;
    }

private:
    std::string key_;
    bool keyIsAscii_;
    std::string buffer_;
};

struct Found {
    FileNode* node;
    std::uint64_t order; // when the walk found it
};

// Larger first; equal sizes in the order found (the stable sort's order).
bool ranksBefore(const Found& a, const Found& b) {
    return a.node->size() != b.node->size() ? a.node->size() > b.node->size() : a.order < b.order;
}

// Keeps the `limit` best-ranked matches in a heap whose top is the worst kept one, so the
// result equals a stable sort of all matches cut to the limit.
class BestMatches {
public:
    explicit BestMatches(std::size_t limit) : limit_(limit) {}

    void add(FileNode* node) {
        Found f{node, next_++};
        if (kept_.size() < limit_) {
            kept_.push_back(f);
            std::push_heap(kept_.begin(), kept_.end(), ranksBefore);
        } else if (!kept_.empty() && ranksBefore(f, kept_.front())) {
            std::pop_heap(kept_.begin(), kept_.end(), ranksBefore);
            kept_.back() = f;
            std::push_heap(kept_.begin(), kept_.end(), ranksBefore);
        }
    }

    std::vector<FileNode*> sorted() {
        std::sort_heap(kept_.begin(), kept_.end(), ranksBefore);
        std::vector<FileNode*> out;
        out.reserve(kept_.size());
        for (const Found& f : kept_)
            out.push_back(f.node);
        return out;
    }

private:
    std::size_t limit_;
    std::uint64_t next_ = 0;
    std::vector<Found> kept_;
};

// How many siblings ahead of the walk their nodes are prefetched.
constexpr std::ptrdiff_t prefetchDistance = 8;

} // namespace

bool SearchQuery::isActive() const {
    return !unicode::trimmedSpaces(text).empty() || minSize > 0 || kind;
}

std::optional<std::vector<FileNode*>> TreeSearch::run(const SearchQuery& query, const FileNode* in,
                                                      std::size_t limit, const StopCheck& isCancelled) {
    if (!in)
        return std::vector<FileNode*>{};
    const std::string_view needle = unicode::trimmedSpaces(query.text);
    const bool byName = !needle.empty();
    std::optional<NameMatcher> matcher;
    if (byName)
        matcher.emplace(needle);
    const std::optional<FileKind> wanted = query.kind;

    BestMatches best(limit);
    // The children of every entered folder, taken from the last one backwards: the same
    // order as pushing all of them on a stack of nodes, without copying them.
    struct Pending {
        FileNode* const* first;
        FileNode* const* next; // one past the child to take next
    };
    auto kids = in->children();
    std::vector<Pending> stack{{kids.data(), kids.data() + kids.size()}};
    std::uint64_t visited = 0;
    while (!stack.empty()) {
        Pending& top = stack.back();
        if (top.next == top.first) {
            stack.pop_back();
            continue;
        }
        FileNode* node = *--top.next;
        // Siblings are visited next: start loading a few of them now.
        if (top.next - top.first >= prefetchDistance)
            __builtin_prefetch(top.next[-prefetchDistance]);
        if (++visited % pollInterval == 0 && isCancelled && isCancelled())
            return std::nullopt;
        // A folder is never smaller than its contents: nothing below can qualify either.
        if (node->size() < query.minSize || node->kind() == FileNode::Kind::hidden)
            continue;
        const bool isFolder = node->kind() == FileNode::Kind::directory;
        // The kind matters for entering folders, for a kind filter and for an empty needle.
        std::optional<FileKind> kind;
        if (isFolder || wanted || !byName)
            kind = FileKind::of(*node);
        const bool kindPasses = !wanted || (kind && *kind == *wanted);
        const bool matches =
            kindPasses && (byName ? matcher->matches(node->name()) : (!isFolder || kind.has_value()));
        if (matches)
            best.add(node);
        if (isFolder && !kind && node->childCount() > 0) {
            auto children = node->children();
            FileNode* const* end = children.data() + children.size();
            for (std::ptrdiff_t i = 1; i <= prefetchDistance && i <= end - children.data(); ++i)
                __builtin_prefetch(end[-i]);
            stack.push_back({children.data(), end}); // `top` may dangle from here on
        }
    }
    return best.sorted();
}

} // namespace tarvenik
