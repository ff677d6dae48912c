#pragma once

// The screenshot tool: every screen registers its states with TARVENIK_SHOT in a file of this
// folder; `tarvenik-shots OUTDIR` renders each of them into OUTDIR/<name>.png, once in the
// light palette and once in the dark one (<name>-dark.png). Every saved state is checked for
// clipped text (Kit/Text/ClippingCheck.h); `--check` makes any finding fail the run. Larger desktop
// settings: TARVENIK_SHOTS_FONT_PX=17 sets the application font as a desktop does (in points, 17
// pixels), TARVENIK_SHOTS_FONT_SCALE=1.3 makes it 1.3 times larger, Qt's own QT_SCALE_FACTOR=1.5
// gives a device pixel ratio of 1.5, TARVENIK_SHOTS_FONT_FAMILY="Noto Sans" renders in that
// family. A picture or temporary home it cannot write fails the run.

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Platform/Fakes.h"
#include "TarvenikCore/CleanupHistory.h"
#include "TarvenikCore/Platform/VolumeList.h"

#include <QPixmap>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class QWidget;

namespace tarvenik::shots {

// A picture or a temporary home that cannot be written; the message names the path.
class CannotWrite : public std::runtime_error {
public:
    CannotWrite(const std::string& path, const std::string& reason);
};

// The tool's usage text.
extern const char* const usage;

// What a shot works with: a model on fake services in a temporary home of its own.
class ShotEnv {
public:
    ShotEnv(QString outDir, bool dark);
    ~ShotEnv();

    FakePlatform platform;
    // Made on first use.
    AppModel& model();

    // Writes the showcase folder (projects with caches and node_modules, photos, movies, music,
    // documents, a few MB allocated in all) under the temporary home and returns its path.
    std::string writeShowcase();
    // Scans the showcase folder through the model and waits for the results screen's data.
    void scanShowcase();
    // Runs the event loop until `done` holds (false after `timeoutMs`).
    bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000);
    void settle(int ms = 50);

    // Shows `widget` at `size` (its own size when empty), lets it lay out and paint, and saves
    // it as OUTDIR/<name>.png (with "-dark" in the dark palette). With `focus` (a widget inside
    // `widget`), that widget has the keyboard focus as if reached by Tab, its ring drawn.
    // The saved picture is checked for clipped text.
    void save(QWidget& widget, const QString& name, QSize size = {}, QWidget* focus = nullptr);
    // Grabs a shown widget, checks what it drew for clipped text as part of picture `name`, and
    // returns the grab: a window, popup or sheet that a shot draws into a composite picture,
    // which the check could no longer read.
    QPixmap check(QWidget& widget, const QString& name);
    // Activates `target`'s window and gives `target` the keyboard focus as Tab would (the style
    // draws focus rings only after a keyboard focus change). `target` must be shown.
    void giveFocus(QWidget& target);
    bool isDark() const { return dark_; }
    const std::string& home() const { return home_; }

private:
    QString outDir_;
    bool dark_;
    std::string root_;
    std::string home_;
    std::unique_ptr<AppModel> model_;
};

// Disk names as desktops have them: the startup disk named by its distribution, a USB disk by a
// label of 32 characters (the longest a common file system takes).
inline const std::string distributionName = "Debian GNU/Linux 12 (bookworm)";
inline const std::string longLabel = "Backup Photos and Documents 2024";

// A disk as the volume list reports it: `purgeable` bytes free beyond the available ones,
// internal when it is the root.
VolumeValues volume(std::string path, std::string name, std::int64_t total, std::int64_t available, bool root,
                    std::int64_t purgeable = 0);
// A stored scan of `path` whose root holds `bytes`, made `daysAgo` days before now.
void storeScan(const std::string& path, const std::string& name, std::int64_t bytes, double daysAgo,
               bool isVolume);
// What the home screen shows besides the disks: the startup disk and ~/Projects each scanned
// twice (the later scan with a change), and the saved folders ~/Projects, ~/`unscanned` (made,
// never scanned) and one that is missing.
void storeHomeScans(ShotEnv& env, const std::string& unscanned);
// A cleanup made `hoursAgo` hours before now.
CleanupRecord cleanupRecord(double hoursAgo, std::int64_t bytes, std::int64_t items,
                            std::vector<std::string> names);

// TARVENIK_SHOTS_FONT_PX (a whole number from 6 to 72), TARVENIK_SHOTS_FONT_SCALE (a number
// from 0.5 to 4) and TARVENIK_SHOTS_FONT_FAMILY, read before the application exists; 0 or empty
// where not set. A malformed or out-of-range value, an empty one, or the two sizes together end
// the tool with the usage and status 2.
struct FontSettings {
    int pixels = 0;
    double scale = 0;
    QString family;
};
FontSettings readFontSettings();

// Gives the application font the settings' family, if any; false when no installed family has
// that name (compared without case, as fontconfig does).
bool applyFamily(const FontSettings& settings);

// Applies the font settings to the application font; returns the scales in force, as the
// summary names them.
QString applyScales(const FontSettings& settings);

using ShotFunction = void (*)(ShotEnv&);
struct ShotRegistrar {
    ShotRegistrar(const char* name, ShotFunction function);
};

} // namespace tarvenik::shots

#define TARVENIK_SHOT_CONCAT2(a, b) a##b
#define TARVENIK_SHOT_CONCAT(a, b) TARVENIK_SHOT_CONCAT2(a, b)
// TARVENIK_SHOT(home_first_run) { ... env.save(...); }
#define TARVENIK_SHOT(name)                                                                                  \
    static void TARVENIK_SHOT_CONCAT(shot_, name)(::tarvenik::shots::ShotEnv & env);                         \
    static ::tarvenik::shots::ShotRegistrar TARVENIK_SHOT_CONCAT(registrar_, name)(                          \
        #name, &TARVENIK_SHOT_CONCAT(shot_, name));                                                          \
    static void TARVENIK_SHOT_CONCAT(shot_, name)(::tarvenik::shots::ShotEnv & env)
