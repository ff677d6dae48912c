/*
 * Reads options and font settings, starts Qt, then runs the registered shots that match the given
 * name parts, first in the light palette and then in the dark one. Shots enter a registry keyed by
 * name through ShotRegistrar, and each run gets a fresh ShotEnv with its own temporary home and a
 * model made on demand. ShotEnv::save shows a widget, lets the event loop settle, grabs it while
 * its texts are recorded, and writes a PNG. The clipping findings of all runs gather in one
 * process-wide list, which main sums up at the end and, with --check, turns into the exit status.
 */
#include "Shots/Shots.h"

#include "NumberArgument.h"
#include "ToolOutput.h"

#include "Tarvenik/Platform/DisplayGuard.h"
#include "Tarvenik/Texts.h"
#include "Tarvenik/Views/Kit/Anim.h"
#include "Tarvenik/Views/Kit/Symbols/Symbols.h"
#include "Tarvenik/Views/Kit/Text/ClippingCheck.h"
#include "Tarvenik/Views/Kit/Theme.h"
#include "TarvenikCore/FileNode.h"
#include "TarvenikCore/Platform/Unicode.h"
#include "TarvenikCore/ScanCache.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QStyleFactory>
#include <QTemporaryFile>
#include <QThread>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tarvenik::shots {

// Printed by --help and after the message of each refusal. The ranges and exit codes named here
// are enforced in readFontSettings and main, so a change there needs one here too.
const char* const usage =
    "usage: tarvenik-shots [--check] OUTDIR [NAME-PART…]\n"
    "Renders every screen state into OUTDIR as PNG files, in both palettes; with NAME-PARTs only the\n"
    "states whose names contain one of them.\n"
    "  --check  list every text cut although it would fit, cut to fewer than four characters,\n"
    "           running past its box, or whose ink leaves what it is drawn in, and fail on any\n"
    "Environment: TARVENIK_SHOTS_FONT_PX=N (6 to 72) sets the application font as a desktop does,\n"
    "in points that come to N pixels; TARVENIK_SHOTS_FONT_SCALE=F (0.5 to 4) makes it F times\n"
    "larger instead; TARVENIK_SHOTS_FONT_FAMILY=NAME sets the application font's family (an\n"
    "installed one, such as \"DejaVu Sans\" or \"Noto Sans\"); QT_SCALE_FACTOR=R renders at a device\n"
    "pixel ratio of R; QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=D applies a font DPI as X desktops do;\n"
    "QT_QPA_PLATFORM=offscreen renders without a display.\n"
    "Exit status: 0 done, 1 text cut (with --check), a picture, a temporary home under\n"
    "$HOME/.cache or standard output that cannot be written, or no display; 2 a bad argument or\n"
    "setting.\n";

namespace {

// Ends the process with status 2, as refuse() does for main. std::exit skips the destructors of
// locals, so this belongs before main makes its temporary screen file and the QApplication, which
// is where readFontSettings runs.
[[noreturn]] void refuseSetting(const std::string& problem) {
    std::fprintf(stderr, "tarvenik-shots: %s\n%s", problem.c_str(), usage);
    std::exit(2);
}

// The map is a local static, made on the first call, so a registrar that is itself a static object
// in another source file can use it whatever the order of initialisation. Being sorted, it makes
// the shots run in name order.
std::map<std::string, ShotFunction>& registry() {
    static std::map<std::string, ShotFunction> shots;
    return shots;
}

// Every finding of the clipping check, as "<picture>: <finding>".
QStringList& findings() {
    static QStringList all;
    return all;
}

// Each finding goes to stderr at once, beside the output of the shot that caused it, and into the
// list for the summary after the last shot.
void record(const QString& picture, const std::vector<tarvenik::textfit::Finding>& found) {
    for (const tarvenik::textfit::Finding& finding : found) {
        const QString line = picture + QStringLiteral(": ") + finding.describe();
        std::fprintf(stderr, "clipping: %s\n", qPrintable(line));
        findings() << line;
    }
}

// A file with `bytes` really allocated (the walk counts allocated blocks).
void writeFile(const std::string& path, std::int64_t bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    // posix_fallocate returns its error rather than setting errno, hence the comparison with 0. If
    // it fails, whole blocks are written instead, which rounds the size up: 40,000 bytes take 10
    // blocks, 40,960 bytes.
    if (bytes > 0 && ::posix_fallocate(fd, 0, bytes) != 0) {
        std::string block(4096, 'x');
        for (std::int64_t written = 0; written < bytes; written += 4096)
            (void)!::write(fd, block.data(), block.size());
    }
    ::close(fd);
}

} // namespace

CannotWrite::CannotWrite(const std::string& path, const std::string& reason)
    : std::runtime_error("cannot write " + path + ": " + reason) {}

// Only gathers and checks the values, since applying them needs the QApplication that main makes
// later. Whether the family is installed is likewise left to applyFamily.
FontSettings readFontSettings() {
    // Set to nothing counts as given: an empty value is refused as any other malformed one.
    const char* fontPixels = std::getenv("TARVENIK_SHOTS_FONT_PX");
    const char* fontScale = std::getenv("TARVENIK_SHOTS_FONT_SCALE");
    // Both settings decide the size of the one application font, and applyScales would follow the
    // pixels and ignore the scale.
    if (fontPixels && fontScale)
        refuseSetting("TARVENIK_SHOTS_FONT_PX and TARVENIK_SHOTS_FONT_SCALE together");
    FontSettings settings;
    if (fontPixels) {
        const std::optional<int> pixels = bench::parseInteger<int>(fontPixels, 6, 72);
        if (!pixels)
            refuseSetting("TARVENIK_SHOTS_FONT_PX=" + tarvenik::unicode::escapedBytes(fontPixels) +
                          " is not a pixel size from 6 to 72");
        settings.pixels = *pixels;
    }
    if (fontScale) {
        const std::optional<double> scale = bench::parseReal(fontScale, 0.5, 4);
        if (!scale)
            refuseSetting("TARVENIK_SHOTS_FONT_SCALE=" + tarvenik::unicode::escapedBytes(fontScale) +
                          " is not a number from 0.5 to 4");
        settings.scale = *scale;
    }
    if (const char* family = std::getenv("TARVENIK_SHOTS_FONT_FAMILY")) {
        // An empty family means "not set" to applyFamily, so it has to be refused here to be
        // noticed at all.
        if (*family == '\0')
            refuseSetting("TARVENIK_SHOTS_FONT_FAMILY is empty");
        settings.family = QString::fromUtf8(family);
        // fromUtf8 puts U+FFFD in place of malformed bytes, so only valid UTF-8 survives the way
        // there and back. A lone byte FF, for instance, would return as the three bytes EF BF BD.
        if (settings.family.toUtf8() != QByteArray(family))
            refuseSetting("TARVENIK_SHOTS_FONT_FAMILY=" + tarvenik::unicode::escapedBytes(family) +
                          " is not UTF-8");
    }
    return settings;
}

// Returns false when the family is not installed, and leaves the font as it was. The match ignores
// case and the installed spelling is the one set: "dejavu sans" selects "DejaVu Sans".
bool applyFamily(const FontSettings& settings) {
    if (settings.family.isEmpty())
        return true;
    // Fontconfig would quietly put its default in place of a family it does not have.
    const QStringList installed = QFontDatabase::families();
    const auto found = std::find_if(installed.begin(), installed.end(), [&](const QString& family) {
        return family.compare(settings.family, Qt::CaseInsensitive) == 0;
    });
    if (found == installed.end())
        return false;
    QFont font = QApplication::font();
    font.setFamilies({*found});
    QApplication::setFont(font);
    return true;
}

// Sets the size of the application font and returns a description of the rendering mode for the
// summary line. It reads the current font, so it has to run after applyFamily for the right family
// to be named and scaled.
QString applyScales(const FontSettings& settings) {
    // Qt itself scales by QT_SCALE_FACTOR (the device pixel ratio).
    QString mode = QStringLiteral("%1, ratio %2")
                       .arg(QFontInfo(QApplication::font()).family())
                       .arg(qApp->devicePixelRatio());
    // An X desktop's font DPI (QT_FONT_DPI) scales the fonts and the style's metrics alike.
    if (const QScreen* screen = QGuiApplication::primaryScreen();
        screen && screen->logicalDotsPerInchY() != 96)
        mode += QStringLiteral(", font DPI %1").arg(screen->logicalDotsPerInchY());
    if (settings.pixels > 0) {
        // As a desktop sets it: a size in points, which the screens read back in pixels.
        QFont font = QApplication::font();
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Points are 1/72 inch, so 24 pixels come to 18 pt at 96 DPI and to 12 pt at 144 DPI.
        font.setPointSizeF(settings.pixels * 72.0 / (screen ? screen->logicalDotsPerInchY() : 96.0));
        QApplication::setFont(font);
        mode += QStringLiteral(", font %1 pt (%2 px)")
                    .arg(font.pointSizeF(), 0, 'f', 2)
                    .arg(QFontInfo(QApplication::font()).pixelSize());
        return mode;
    }
    if (settings.scale > 0 && settings.scale != 1) {
        QFont font = QApplication::font();
        // QFontInfo gives the pixel size in use even for a font set in points, for which
        // QFont::pixelSize() is -1. The product is rounded to whole pixels: 13 px times 1.5 is
        // 19.5 and becomes 20.
        font.setPixelSize(static_cast<int>(std::lround(QFontInfo(font).pixelSize() * settings.scale)));
        QApplication::setFont(font);
        mode += QStringLiteral(", font %1 px (×%2)").arg(font.pixelSize()).arg(settings.scale);
    }
    return mode;
}

// Free space counts the purgeable bytes on top of the available ones: 100 GB available and 20 GB
// purgeable give 120 GB free. The root volume is also the one marked internal.
VolumeValues volume(std::string path, std::string name, std::int64_t total, std::int64_t available, bool root,
                    std::int64_t purgeable) {
    VolumeValues v;
    v.path = std::move(path);
    v.name = std::move(name);
    v.totalCapacity = total;
    v.availableCapacity = available;
    v.freeCapacity = available + purgeable;
    v.isRootFileSystem = root;
    v.isInternal = root;
    return v;
}

// Saves a made-up scan of `path`: a root folder with a single file that carries all the bytes.
// finalizeAll has to follow appendChild, as the root is made with a size of 0. The date lies
// daysAgo times 86,400 seconds back, so 2 days are 172,800 seconds.
void storeScan(const std::string& path, const std::string& name, std::int64_t bytes, double daysAgo,
               bool isVolume) {
    auto tree = std::make_shared<FileTree>();
    FileNode* root = tree->makeNode(name, FileNode::Kind::directory, 0, 0, path);
    tree->setRoot(root);
    tree->appendChild(root, tree->makeNode("data", FileNode::Kind::file, bytes, 1));
    finalizeAll(root);
    const double date = static_cast<double>(QDateTime::currentSecsSinceEpoch()) - daysAgo * 86400;
    (void)ScanCache::save(*root, ScanSnapshotInfo(path, name, date, std::nullopt, isVolume, 0));
}

// Stores an older and a newer scan for the root volume and for Projects, so that each has a pair
// to compare: the first grows from 352 to 356.3 GB, the second shrinks from 41 to 38.4 GB. The
// `unscanned` folder is created but gets no scan. A ShotEnv must exist first, as its constructor
// points ScanCache at the temporary folder.
void storeHomeScans(ShotEnv& env, const std::string& unscanned) {
    constexpr std::int64_t GB = 1'000'000'000;
    storeScan("/", distributionName, 352 * GB, 9, true);
    // Both scans are saved under the same path, so the older one is rotated away before the newer
    // one is stored.
    ScanCache::rotateToPrevious("/");
    storeScan("/", distributionName, 356 * GB + 300'000'000, 2, true);
    const std::string projects = env.home() + "/Projects", folder = env.home() + "/" + unscanned;
    std::filesystem::create_directories(projects);
    std::filesystem::create_directories(folder);
    storeScan(projects, "Projects", 41 * GB, 6, false);
    ScanCache::rotateToPrevious(projects);
    storeScan(projects, "Projects", 38 * GB + 400'000'000, 1, false);
    // The last entry, unlike the two before it, is a path that is not created here.
    env.platform.settings->setValue(QStringLiteral("SavedFolders"),
                                    QStringList{QString::fromStdString(projects),
                                                QString::fromStdString(folder),
                                                QStringLiteral("/media/me/Old Disk/Archive 2019")});
}

// The age is taken off the current Unix time, 1.5 hours being 5,400 seconds, and then converted to
// the record's own date scale.
CleanupRecord cleanupRecord(double hoursAgo, std::int64_t bytes, std::int64_t items,
                            std::vector<std::string> names) {
    const double date = CleanupRecord::dateFromUnixSeconds(
        static_cast<double>(QDateTime::currentSecsSinceEpoch()) - hoursAgo * 3600);
    return CleanupRecord(Uuid::random(), date, bytes, items, std::move(names));
}

// A second shot of the same name would replace the first without a message.
ShotRegistrar::ShotRegistrar(const char* name, ShotFunction function) {
    registry()[name] = function;
}

ShotEnv::ShotEnv(QString outDir, bool dark) : outDir_(std::move(outDir)), dark_(dark) {
    // Not under /tmp: that is a system area, and every item there would show as protected.
    const char* userHome = std::getenv("HOME");
    // An unset or empty HOME falls back to /tmp, where the items do show as protected.
    const std::string base = std::string(userHome && *userHome ? userHome : "/tmp") + "/.cache";
    std::error_code error;
    std::filesystem::create_directories(base, error);
    std::string pattern = base + "/tarvenik-shot-XXXXXX";
    // mkdtemp replaces the X's in the buffer of `pattern` itself, so the string names the new
    // folder only after the call. If the base folder could not be made, mkdtemp is not tried and
    // the message comes from `error`; otherwise it comes from errno.
    if (error || !::mkdtemp(pattern.data()))
        throw CannotWrite(base, error ? error.message() : std::string(std::strerror(errno)));
    root_ = pattern;
    home_ = root_ + "/home";
    platform.folders.home = home_;
    platform.folders.data = root_ + "/data";
    for (const std::string& folder : {home_, platform.folders.data})
        if (std::filesystem::create_directories(folder, error); error)
            throw CannotWrite(folder, error.message());
    // The directory is a setting of the whole process, not of this object, so two environments
    // must not be in use at once. platform.folders.data has to be set before programFolder() is
    // asked for.
    ScanCache::setDirectory(platform.folders.programFolder() + "/Scans");
    platform.timings = Timings::standard();
}

// The model goes first, while its files still exist; left to the member destructors, it would
// outlive the folder. The error_code form of remove_all reports a file system error without
// throwing out of the destructor.
ShotEnv::~ShotEnv() {
    model_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

// Made on the first call, so a shot can change the settings and write files before the model
// exists. Later calls return the same model.
AppModel& ShotEnv::model() {
    if (!model_)
        model_ = std::make_unique<AppModel>(platform.services());
    return *model_;
}

// Makes the sample tree and returns its root. The files take about 158 MB of disk, written anew
// for each environment that scans them and removed with it. Shots look items up by these relative
// paths and skip those they do not find, so a path renamed here drops out of their pictures
// without an error.
std::string ShotEnv::writeShowcase() {
    const std::string base = home_ + "/Showcase";
    constexpr std::int64_t MB = 1'000'000;
    const std::pair<const char*, std::int64_t> files[] = {
        {"Movies/Holiday 2025.mov", 38 * MB},
        {"Movies/Interview raw.mp4", 21 * MB},
        {"Movies/Trailer.mkv", 9 * MB},
        {"Pictures/Library/IMG_0001.heic", 3 * MB},
        {"Pictures/Library/IMG_0002.heic", 3 * MB},
        {"Pictures/Library/IMG_0003.jpg", 2 * MB},
        {"Pictures/Scans/receipt.png", 1 * MB},
        {"Music/Album/01 Opening.flac", 12 * MB},
        {"Music/Album/02 Theme.flac", 10 * MB},
        {"Music/Podcasts/Episode 12.mp3", 6 * MB},
        {"Documents/Report final.pdf", 4 * MB},
        {"Documents/Budget.ods", 1 * MB},
        {"Documents/Notes/ideas.md", 40'000},
        {"Projects/webapp/node_modules/react/index.js", 2 * MB},
        {"Projects/webapp/node_modules/lodash/lodash.js", 3 * MB},
        {"Projects/webapp/src/main.ts", 60'000},
        {"Projects/webapp/package.json", 4'000},
        {"Projects/engine/target/release/engine", 14 * MB},
        {"Projects/engine/src/lib.rs", 80'000},
        {"Projects/engine/Cargo.toml", 4'000},
        {".cache/pip/wheels/numpy.whl", 7 * MB},
        {".cache/thumbnails/large/a.png", 1 * MB},
        {"Downloads/installer-2.4.dmg", 16 * MB},
        {"Downloads/archive.zip", 5 * MB},
        {"Downloads/readme.txt", 8'000},
    };
    for (const auto& [relative, bytes] : files)
        writeFile(base + "/" + relative, bytes);
    return base;
}

// Returns with the results on hand: first the phase has to change, then the background work has to
// end, and settle() delivers the events still queued.
void ShotEnv::scanShowcase() {
    const std::string path = writeShowcase();
    AppModel& m = model();
    m.startScan(ScanTarget{path, "Showcase", std::nullopt, false});
    waitFor([&] { return m.phase() == AppModel::Phase::results; });
    m.waitForBackgroundWork();
    settle();
}

// Polls `done` while delivering events; main never calls exec(), so timers and queued calls run
// only in loops such as this one. A condition that already holds returns true before any event is
// processed. Past the time limit, `done` is asked once more before false is returned.
bool ShotEnv::waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// Unlike waitFor, it runs for the full time, for changes that have no condition to wait on, such
// as pending layouts and repaints.
void ShotEnv::settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

// A widget has the focus only while its window is active, so the window is activated first, with
// up to 2 seconds for that to happen. A window that stays inactive is no error here: save()
// reports a focus that did not arrive.
void ShotEnv::giveFocus(QWidget& target) {
    QWidget* window = target.window();
    window->activateWindow();
    waitFor([&] { return window->isActiveWindow(); }, 2000);
    target.setFocus(Qt::TabFocusReason);
    // Styles draw the focus frame of many controls only when this attribute of the window says
    // that the keyboard moved the focus.
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    // In view, as Tab brings it (a larger font pushes it below the fold).
    for (QWidget* each = target.parentWidget(); each; each = each->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(each))
            area->ensureWidgetVisible(&target);
    settle(40);
}

// An invalid size, such as a default QSize, leaves the widget at its own. The focus is given only
// after the widget is shown and settled, since it needs an active window.
void ShotEnv::save(QWidget& widget, const QString& name, QSize size, QWidget* focus) {
    if (size.isValid())
        widget.resize(size);
    widget.show();
    settle(80);
    if (focus) {
        giveFocus(*focus);
        if (!focus->hasFocus())
            std::fprintf(stderr, "%s: the focus did not reach %s\n", qPrintable(name),
                         focus->metaObject()->className());
    }
    // The dark pass adds a suffix, so both palettes share the folder: "window-home.png" and
    // "window-home-dark.png".
    const QString file = outDir_ + "/" + name + (dark_ ? QStringLiteral("-dark") : QString()) + ".png";
    const QPixmap grabbed = check(widget, name);
    if (!grabbed.save(file))
        throw CannotWrite(file.toStdString(), "the picture could not be saved");
    std::printf("%s\n", qPrintable(file));
}

namespace {

// On a real display the window manager answers a new window's geometry in its own time, and on
// a busy machine the window can pass through an older size first: grabbed once its size holds
// its limits and stays (a size that never settles is grabbed as it is, and checked).
void settleSize(ShotEnv& env, QWidget& widget) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !widget.isWindow() || !widget.isVisible())
        return;
    // Starts as the invalid size (-1, -1), so the first reading never counts as steady: it takes
    // two equal ones, with about 50 ms of events between them.
    QSize last;
    env.waitFor(
        [&] {
            const QSize now = widget.size();
            const bool steady =
                now == last && now.width() >= widget.minimumWidth() && now.height() >= widget.minimumHeight();
            last = now;
            if (!steady)
                env.settle(50);
            return steady;
        },
        3000);
}

} // namespace

// The recording has to exist before the grab, since the texts it holds are those painted
// meanwhile. A picture composed of several grabs calls this once for each, and their findings then
// share one name.
QPixmap ShotEnv::check(QWidget& widget, const QString& name) {
    settleSize(*this, widget);
    textfit::Recording recording;
    QPixmap grabbed = widget.grab();
    record(name + (dark_ ? QStringLiteral("-dark") : QString()), textfit::check(widget, recording.texts()));
    return grabbed;
}

} // namespace tarvenik::shots

namespace {

using tarvenik::shots::usage;

// Why OUTDIR cannot take the pictures (made when missing), if it cannot.
std::optional<std::string> unwritable(const QString& outDir) {
    // mkpath also succeeds for a folder that already exists. When it fails, an existing path can
    // only be something else, or lie beyond reach, and a missing one could not be made.
    if (!QDir().mkpath(outDir) || !QFileInfo(outDir).isDir())
        return std::string(QFileInfo(outDir).exists() ? "it is not a folder" : "it cannot be made");
    // Creating a real file shows what permission bits alone may not, such as a read-only file
    // system. The probe is removed when it goes out of scope.
    QTemporaryFile probe(QDir(outDir).filePath(QStringLiteral(".tarvenik-shots-XXXXXX")));
    if (!probe.open())
        return probe.errorString().toStdString();
    return std::nullopt;
}

// Returns the status rather than exiting, so that main's locals are still destroyed, among them
// the QApplication and the temporary screen file.
int refuse(const std::string& problem) {
    std::fprintf(stderr, "tarvenik-shots: %s\n%s", problem.c_str(), usage);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    tarvenik::holdStandardStreams();
    tarvenik::reportBrokenPipes();
    // Options come first, then OUTDIR and the name parts ("--" ends the options).
    // --check: any clipped text fails the run (the pictures are written all the same).
    bool failOnFindings = false;
    // Set by "--", after which words may start with dashes: in "-- --out" the folder is "--out",
    // and the test for misplaced options below is skipped.
    bool optionsEnded = false;
    int first = 1;
    // A lone "-" does not count as an option and ends the loop as OUTDIR. Afterwards `first` is
    // the index of OUTDIR, and the name parts follow it.
    for (; first < argc && argv[first][0] == '-' && argv[first][1] != '\0'; ++first) {
        const std::string_view option = argv[first];
        if (option == "--help" || option == "-h")
            return bench::answer("tarvenik-shots", usage);
        if (option == "--") {
            ++first;
            optionsEnded = true;
            break;
        }
        if (option == "--check")
            failOnFindings = true;
        else
            return refuse("unknown option " + std::string(option));
    }
    if (first >= argc)
        return refuse("no OUTDIR");
    if (argv[first][0] == '\0')
        return refuse("an empty OUTDIR");
    // An empty part would match every state.
    for (int i = first + 1; i < argc; ++i)
        if (argv[i][0] == '\0')
            return refuse("an empty NAME-PART");
    // An option anywhere else would be taken for a name part, match nothing and pass unchecked.
    for (int i = first; i < argc && !optionsEnded; ++i)
        if (std::strncmp(argv[i], "--", 2) == 0)
            return refuse("unknown option " + std::string(argv[i]) + " (options go before OUTDIR)");
    // Read before the display is looked for, so a bad setting gives status 2 even where there is
    // no display.
    const tarvenik::shots::FontSettings fontSettings = tarvenik::shots::readFontSettings();
    if (bench::displayMissing("tarvenik-shots"))
        return 1;
    // Fixed, so that numbers and dates formatted with the default locale look the same on every
    // machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The offscreen platform's own screen (800 × 600) is smaller than the windows drawn here,
    // which fit the screen they open on: a desktop's screen instead, unless the caller set one up
    // ("offscreen:configfile=…").
    QTemporaryFile screenConfig(QDir::tempPath() + QStringLiteral("/tarvenik-shots-screen-XXXXXX.json"));
    if (const char* platform = std::getenv("QT_QPA_PLATFORM");
        platform && std::strcmp(platform, "offscreen") == 0) {
        // Qt opens this file by its name, so the text must be flushed from the buffer first. The
        // object lives until main returns, and the variable has to be set before the QApplication
        // is made, which reads it.
        if (!screenConfig.open() ||
            screenConfig.write(
                R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1200}]})") <=
                0 ||
            !screenConfig.flush()) {
            std::fprintf(stderr, "tarvenik-shots: cannot write the offscreen screen's settings to %s: %s\n",
                         qPrintable(screenConfig.fileName()), qPrintable(screenConfig.errorString()));
            return 1;
        }
        ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screenConfig.fileName().toStdString()).c_str(),
                 1);
    }
    // QApplication keeps a reference to this count, so it has to outlive the application.
    int qtArgc = 1; // the tool's own words are not Qt's
    // Held just over the QApplication constructor, in which Qt aborts the process when no platform
    // can be started.
    tarvenik::DisplayGuard displayGuard("tarvenik-shots", "QT_QPA_PLATFORM=offscreen renders without one");
    QApplication application(qtArgc, argv);
    displayGuard.release();
    tarvenik::installTranslations(application);
    // Fusion comes with Qt itself, so the pictures do not follow the desktop's own style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    tarvenik::Symbols::fontFamily();
    tarvenik::Anim::setEnabled(false);
    if (!tarvenik::shots::applyFamily(fontSettings))
        return refuse("TARVENIK_SHOTS_FONT_FAMILY=" + fontSettings.family.toStdString() +
                      ": no font family of that name is installed (fc-list : family lists them)");
    const QString scales = tarvenik::shots::applyScales(fontSettings);
    const QString outDir = QString::fromLocal8Bit(argv[first]);
    // Tested before the first shot, so that a bad folder is reported before any scanning is done.
    if (const std::optional<std::string> problem = unwritable(outDir)) {
        std::fprintf(stderr, "tarvenik-shots: cannot write %s: %s\n", argv[first], problem->c_str());
        return 1;
    }
    QStringList only;
    for (int i = first + 1; i < argc; ++i)
        only << QString::fromLocal8Bit(argv[i]);
    // Kept because the dark pass replaces the application's palette; taken after the style is set,
    // so that it fits it.
    const QPalette light = QApplication::palette();
    int taken = 0;
    for (bool dark : {false, true}) {
        QApplication::setPalette(dark ? tarvenik::Theme::darkPalette() : light);
        for (const auto& [name, function] : tarvenik::shots::registry()) {
            // Parts match the registered name or the pictures' (dashes for underscores).
            const QString shotName =
                QString::fromStdString(name) + u' ' + QString::fromStdString(name).replace(u'_', u'-');
            // The text searched is, for example, "window_home window-home", so both "w_h" and
            // "w-h" match. The comparison is case-sensitive, and one matching part is enough.
            if (!only.isEmpty() && std::none_of(only.begin(), only.end(),
                                                [&](const QString& part) { return shotName.contains(part); }))
                continue;
            // The environment is made inside the try, so a temporary home that cannot be created
            // is caught as well. It is destroyed before the next shot starts, and the first
            // failure ends the whole run.
            try {
                tarvenik::shots::ShotEnv env(outDir, dark);
                function(env);
            } catch (const std::exception& failure) {
                std::fprintf(stderr, "tarvenik-shots: %s: %s\n", name.c_str(), failure.what());
                return 1;
            }
            ++taken;
        }
    }
    // Name parts that match nothing count as a bad argument, hence status 2, so that a mistyped
    // name does not pass for a clean check.
    if (taken == 0) {
        std::fprintf(stderr, "tarvenik-shots: no shot's name contains %s\n", qPrintable(only.join(u", ")));
        return 2;
    }
    const QStringList& found = tarvenik::shots::findings();
    if (found.isEmpty()) {
        std::printf("clipping check (%s): no text cut or overflowing\n", qPrintable(scales));
        return bench::finishOutput("tarvenik-shots", 0);
    }
    std::fprintf(stderr, "\nclipping check (%s): %lld finding(s)\n", qPrintable(scales),
                 static_cast<long long>(found.size()));
    for (const QString& line : found)
        std::fprintf(stderr, "  %s\n", qPrintable(line));
    // Findings are listed either way but fail the run only with --check. The status passes through
    // finishOutput because standard output that cannot be written has to give 1 as well.
    return bench::finishOutput("tarvenik-shots", failOnFindings ? 1 : 0);
}
