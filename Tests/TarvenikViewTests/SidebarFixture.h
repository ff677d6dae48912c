#pragma once

// What the sidebar's tests share: a model on fakes with a hand-made tree open, the sidebar
// shown at a fixed size, and clicks at the parts of a row that its layout gives.

#include "ModelTreeFixture.h"

#include "Tarvenik/Views/Explorer/ChildrenList.h"
#include "Tarvenik/Views/Explorer/RowListView.h"
#include "Tarvenik/Views/Explorer/SidebarView.h"
#include "Tarvenik/Views/Explorer/TreeList.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QTest>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace tarvenik::testing {

using fixtures::TreeBuilder;

// Rich text as it reads on screen (line breaks as "\n").
inline QString shownRichText(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n'));
}

// The contrast ratio of two opaque colours, as the accessibility guidelines define it.
inline double contrastRatio(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Root rows, largest first: alpha 500, chain 150, bravo.txt 120, Hidden Space 60, a name that
// is not UTF-8 10, then zero.txt, locked (unreadable) and empty at 0. chain/link/end is a
// chain of single folders.
inline std::shared_ptr<FileTree> sidebarTree() {
    TreeBuilder b("/n", "n");
    FileNode* alpha = b.folder(b.root(), "alpha");
    b.file(alpha, "a1", 300);
    b.file(alpha, "a2", 200);
    FileNode* end = b.folder(b.folder(b.folder(b.root(), "chain"), "link"), "end");
    b.file(end, "e1", 100);
    b.file(end, "e2", 50);
    b.file(b.root(), "bravo.txt", 120);
    b.file(b.root(), FileNode::hiddenSpaceName, 60, 0, FileNode::Kind::hidden);
    b.file(b.root(), "bad\xff.txt", 10);
    b.file(b.root(), "zero.txt", 0);
    b.folder(b.root(), "locked")->setUnreadable(true);
    b.folder(b.root(), "empty");
    return b.finish();
}

// A folder of `count` files of falling sizes under /m.
inline std::shared_ptr<FileTree> wideTree(int count, int sub = 0) {
    TreeBuilder b("/m", "m");
    FileNode* many = b.folder(b.root(), "many");
    for (int i = 0; i < count; ++i)
        b.file(many, "f" + std::to_string(100000 + i), 1'000'000 - i);
    for (int i = 0; i < sub; ++i)
        b.file(b.folder(many, "sub" + std::to_string(i)), "x", 10);
    return b.finish();
}

class SidebarTest : public TreeModelTest {
protected:
    AppModel& open(const std::shared_ptr<FileTree>& tree = sidebarTree()) {
        AppModel& m = makeTrashModel();
        openTree(tree);
        return m;
    }

    // "/d" compared with the scan before it: grew.bin went from 2 MB to 5 MB, same.bin stayed at
    // 1 MB and, `withNew`, fresh.bin (2 MB) is new. Waits for the comparison.
    void openWithChanges(bool withNew) {
        TreeBuilder now("/d", "d");
        now.file(now.root(), "grew.bin", 5'000'000);
        now.file(now.root(), "same.bin", 1'000'000);
        if (withNew)
            now.file(now.root(), "fresh.bin", 2'000'000);
        TreeBuilder before("/d", "d");
        before.file(before.root(), "grew.bin", 2'000'000);
        before.file(before.root(), "same.bin", 1'000'000);
        makeTrashModel();
        openTree(now.finish(), before.finish());
        ASSERT_TRUE(waitFor([&] { return model->comparison() != nullptr; }));
    }

    // Shows a sidebar of the model at 380 by `height`.
    SidebarView& show(int height = 600) {
        sidebar = std::make_unique<SidebarView>(*model);
        sidebar->resize(380, height);
        sidebar->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sidebar.get()));
        settle(20);
        return *sidebar;
    }

    template <typename T> T* content() const { return qobject_cast<T*>(sidebar->content()); }

    // The middle of a part of a row, in viewport coordinates.
    static QPoint pointOf(RowListView& list, int row, RowRegion region) {
        const RowGeometry g = list.geometryAt(row);
        switch (region) {
        case RowRegion::button:
            return g.button.center().toPoint();
        case RowRegion::disclosure:
            return g.disclosure.center().toPoint();
        default:
            return QPoint(static_cast<int>(g.name.left() + 4), static_cast<int>(g.row.center().y()));
        }
    }
    static void click(RowListView& list, int row, RowRegion region = RowRegion::body) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, pointOf(list, row, region));
    }
    // As the window system delivers it: press, release, double click, release.
    static void doubleClick(RowListView& list, int row, RowRegion region = RowRegion::body) {
        const QPoint at = pointOf(list, row, region);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, at);
    }
    static void move(RowListView& list, QPoint point) { QTest::mouseMove(list.viewport(), point); }

    std::string name(const FileNode* n) const { return n ? std::string(n->name()) : std::string("-"); }

    std::unique_ptr<SidebarView> sidebar;

    ~SidebarTest() override { sidebar.reset(); }
};

} // namespace tarvenik::testing
