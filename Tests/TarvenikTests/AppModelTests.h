#pragma once

// What the model's tests share: a model on fake platform services inside a folder of its own
// (home and data folder), waiting for its signals, and counting every signal it sends.

#include "EventLoop.h"
#include "Support/Fixtures.h"
#include "Tarvenik/AppModel.h"
#include "Tarvenik/Platform/Fakes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QMetaMethod>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace tarvenik::testing {

// Runs the event loop for `ms` milliseconds (to show that nothing more happens).
inline void settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// A disk as the volume list reports it, free space as available.
inline VolumeValues volumeValues(std::string path, std::string name, std::int64_t total,
                                 std::int64_t available) {
    VolumeValues v;
    v.path = std::move(path);
    v.name = std::move(name);
    v.totalCapacity = total;
    v.availableCapacity = available;
    v.freeCapacity = available;
    v.isRootFileSystem = v.path == "/";
    return v;
}

// Stores a scan of `path` in the cache: one file of `bytes` below a root named "scan", made
// `date` seconds after 1970.
inline void storeOneFileScan(const std::string& path, bool isVolume, double date = 1.7e9,
                             std::int64_t bytes = 1000) {
    fixtures::TreeBuilder builder(path, "scan");
    builder.file(builder.root(), "a", bytes);
    auto tree = builder.finish();
    ASSERT_FALSE(
        ScanCache::save(*tree->root(), ScanSnapshotInfo(path, "scan", date, std::nullopt, isVolume, 0)));
}

// Counts every signal of an object, by the signal's name.
class SignalCounter : public QObject {
    Q_OBJECT
public:
    explicit SignalCounter(QObject* watched) {
        const QMetaObject* meta = watched->metaObject();
        const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("hit()"));
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            QMetaMethod method = meta->method(i);
            if (method.methodType() != QMetaMethod::Signal)
                continue;
            names_.append(QString::fromLatin1(method.name()));
            QObject::connect(watched, method, this, slot);
        }
    }
    int count(const QString& name) const { return counts_.value(name); }
    const QStringList& names() const { return names_; }
    QMap<QString, int> counts() const { return counts_; }
    void reset() { counts_.clear(); }

public slots:
    void hit() {
        const QMetaMethod signal = sender()->metaObject()->method(senderSignalIndex());
        ++counts_[QString::fromLatin1(signal.name())];
    }

private:
    QStringList names_;
    QMap<QString, int> counts_;
};

// A model on fakes; home and data folder live in a fresh temporary folder.
class ModelTest : public ::testing::Test {
protected:
    ModelTest() {
        platform.folders.home = dir / "home";
        platform.folders.data = dir / "data";
        fixtures::makeDirs(platform.folders.home);
        fixtures::makeDirs(platform.folders.data);
        // The scan cache of this test, also before a model exists (the model points it here too).
        ScanCache::setDirectory(scansFolder());
    }
    ~ModelTest() override { model.reset(); }

    std::string scansFolder() const { return platform.folders.programFolder() + "/Scans"; }

    AppModel& makeModel() {
        model = std::make_unique<AppModel>(platform.services());
        return *model;
    }

    // A folder on disk below the test's folder, with a few files.
    std::string makeTree(const std::string& name, int files = 3) {
        const std::string root = dir / name;
        fixtures::makeDirs(root + "/sub");
        for (int i = 0; i < files; ++i)
            fixtures::writeFile(root + "/sub/f" + std::to_string(i), 4096 * static_cast<std::size_t>(i + 1));
        fixtures::writeFile(root + "/top.bin", 8192);
        return root;
    }

    // Starts a scan of `target` and waits for the results (or the fallback) with every
    // background task done.
    void scanAndWait(const ScanTarget& target) {
        model->startScan(target);
        ASSERT_TRUE(waitFor([&] { return model->phase() != AppModel::Phase::scanning; }));
        model->waitForBackgroundWork();
    }

    static ScanTarget folderTarget(const std::string& path,
                                   std::optional<std::int64_t> expected = std::nullopt) {
        return ScanTarget{path, path.substr(path.rfind('/') + 1), expected, false};
    }

    fixtures::TempDir dir;
    FakePlatform platform;
    std::unique_ptr<AppModel> model;
};

} // namespace tarvenik::testing
