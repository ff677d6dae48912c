// The rule editor's live count: what one rule would find in the shown tree, counted on the
// interactive pool as a reader of the tree.

#include "Tarvenik/AppModel.h"

#include <chrono>

namespace tarvenik {

namespace {

std::chrono::system_clock::time_point timePointOf(const QDateTime& date) {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(date.toMSecsSinceEpoch()));
}

} // namespace

qint64 AppModel::countRuleMatches(const CleanupRule& rule) {
    if (!root_ || !tree_)
        return 0;
    const qint64 generation = ++rulePreviewGeneration_;
    CleanupRule enabled = rule;
    // A switched-off rule still shows what it would find.
    enabled.isEnabled = true;
    issueRuleCount(enabled, generation);
    return generation;
}

void AppModel::issueRuleCount(const CleanupRule& rule, qint64 generation) {
    QPointer<AppModel> self(this);
    interactivePool_.start([self, rule, generation, tree = tree_, root = root_, places = userPlaces(),
                            now = timePointOf(services_.clock->now()), shuttingDown = shuttingDown_] {
        std::optional<std::pair<qint64, qint64>> result;
        {
            FileTree::ReadAccess access(*tree);
            const auto categories =
                CleanupAdvisor::ruleSuggestions(root, std::span(&rule, 1), places, now,
                                                [&] { return access.interrupted() || shuttingDown->load(); });
            if (categories) {
                // Sizes are read under the lock too. One rule's items never hold one another.
                qint64 count = 0;
                qint64 bytes = 0;
                for (const CleanupCategory& category : *categories) {
                    for (const FileNode* item : category.items) {
                        ++count;
                        bytes += item->size();
                    }
                }
                result.emplace(count, bytes);
            }
        }
        postToModel(self, [rule, generation, root, tree, result](AppModel& model) {
            if (root != model.root_)
                return; // the tree is gone; its count means nothing now
            if (!result) {
                // An edit of the tree cut the pass short: count the edited tree.
                if (!model.shuttingDown_->load())
                    model.issueRuleCount(rule, generation);
                return;
            }
            emit model.ruleMatchesCounted(generation, result->first, result->second);
        });
    });
}

} // namespace tarvenik
