// Start-up: from nothing to the main window shown and painted, on fake services in a
// temporary home (the model's own start-up included).
#include "UiBench/UiBench.h"

#include "Tarvenik/AppModel.h"
#include "Tarvenik/Platform/Fakes.h"
#include "Tarvenik/Shell/TarvenikApp.h"

#include "TarvenikCore/ScanCache.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <filesystem>

// Times the program's start-up over several runs and prints the median, the minimum and the peak
// memory as one JSON line. Each run gets fresh fake services and a fresh app, while all share one
// temporary home that is removed at the end. Folders and the onboarding setting are prepared
// before the clock starts, and the time is taken before the app is destroyed, so neither counts.
TARVENIK_UIBENCH(startup, "[RUNS]  model, commands and main window until the window is exposed") {
    // Ten runs by default; 0 or a negative number becomes 1, so the list of times is never empty
    // when front() is read.
    const int runs = args.empty() ? 10 : std::max(1, std::stoi(args[0]));
    char pattern[] = "/tmp/tarvenik-uibench-XXXXXX";
    const std::string root = ::mkdtemp(pattern) ? pattern : "/tmp/tarvenik-uibench";
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        tarvenik::FakePlatform platform;
        platform.folders.home = root + "/home";
        platform.folders.data = root + "/data";
        std::filesystem::create_directories(platform.folders.home);
        std::filesystem::create_directories(platform.folders.data);
        platform.settings->setValue(tarvenik::SettingsKey::onboardingDone, true);
        QElapsedTimer clock;
        clock.start();
        {
            tarvenik::TarvenikApp app(platform.services(),
                                      tarvenik::ShellOptions{[] { return false; }, QUrl()});
            app.launch();
            QWindow* window = app.mainWindow().windowHandle();
            while (!(window && window->isExposed()) && clock.elapsed() < 10000)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            QApplication::processEvents(); // the first paint
            times.push_back(clock.nsecsElapsed() / 1e6);
        }
    }
    std::filesystem::remove_all(root);
    std::sort(times.begin(), times.end());
    // With 10 runs the median is times[5], the upper of the two middle values.
    std::printf(
        "{\"command\":\"startup\",\"runs\":%d,\"medianMs\":%.2f,\"minMs\":%.2f,\"peakRssBytes\":%lld}\n",
        runs, times[times.size() / 2], times.front(), tarvenik::uibench::peakRssBytes());
    return 0;
}
