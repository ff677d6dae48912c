#pragma once

// What the cleanup screens' tests share: a model on fakes showing a hand-made tree with
// built-in suggestions (two node_modules folders) and room for rule categories (a folder of
// 301 records, a Projects folder that holds the node_modules).

#include "ModelTreeFixture.h"

#include "Tarvenik/Views/Kit/Anim.h"

#include <QCoreApplication>

#include <algorithm>
#include <string>

namespace tarvenik::testing {

constexpr std::int64_t MB = 1'000'000;

// Projects/webapp/node_modules (3 MB), Projects/api/node_modules (2 MB), Projects/readme
// (1 KB); records/ 301 files "r000.rec" … of 1,000 bytes plus their index; a film.
inline std::shared_ptr<FileTree> cleanupTree(const std::string& rootPath = "/data/work") {
    fixtures::TreeBuilder b(rootPath, "work");
    FileNode* projects = b.folder(b.root(), "Projects");
    b.file(b.folder(b.folder(projects, "webapp"), "node_modules"), "lib.js", 3 * MB);
    b.file(b.folder(b.folder(projects, "api"), "node_modules"), "x.js", 2 * MB);
    b.file(projects, "readme", 1000);
    FileNode* records = b.folder(b.root(), "records");
    for (int i = 0; i < 301; ++i) {
        std::string name = std::to_string(i);
        name = "r" + std::string(3 - std::min<std::size_t>(3, name.size()), '0') + name + ".rec";
        b.file(records, name, 1000 + i);
    }
    b.file(b.root(), "film.mov", 5 * MB);
    return b.finish();
}

inline CleanupRule makeRule(std::string name, std::string pattern,
                            CleanupRule::Target target = CleanupRule::Target::any, bool enabled = true) {
    return CleanupRule(Uuid::random(), std::move(name), std::move(pattern), target, "", 0, 0, enabled);
}

class CleanupScreenTest : public TreeModelTest {
protected:
    CleanupScreenTest() { Anim::setEnabled(false); }

    // Adds a rule through the model and waits for the suggestions that follow.
    CleanupRule addRule(const CleanupRule& rule) {
        model->saveCleanupRule(rule);
        model->waitForBackgroundWork();
        QCoreApplication::processEvents();
        return rule;
    }
    const CleanupCategory* category(const std::string& id) const {
        for (const CleanupCategory& c : model->cleanup())
            if (c.id() == id)
                return &c;
        return nullptr;
    }
};

} // namespace tarvenik::testing
