// The alert's queue, and the notices about the stored files: a settings, rules or history file
// that was damaged at start, and a save that failed (told once per run and file).

#include "Tarvenik/AppModel.h"

#include "TarvenikCore/Platform/Unicode.h"

#include <algorithm>

namespace tarvenik {
namespace {

QString displayPath(const std::string& path) {
    return QString::fromStdString(unicode::displayText(path));
}

QString cause(const std::error_code& error) {
    return QString::fromStdString(error.message());
}

} // namespace

void AppModel::setAlertMessage(std::optional<QString> message) {
    // A message while another shows waits its turn instead of replacing it.
    if (message && alertMessage_ && *message != *alertMessage_) {
        if (std::find(waitingAlerts_.begin(), waitingAlerts_.end(), *message) == waitingAlerts_.end())
            waitingAlerts_.push_back(std::move(*message));
        return;
    }
    if (!message && !waitingAlerts_.empty()) {
        message = std::move(waitingAlerts_.front());
        waitingAlerts_.pop_front();
    }
    assign(alertMessage_, std::move(message), &AppModel::alertMessageChanged);
}

void AppModel::reportDamage(StoredFile file, const StoreDamage& damage) {
    QString message;
    switch (file) {
    case StoredFile::settings:
        message = tr("Your settings couldn’t be read, so Tarvenik started with the default settings.");
        break;
    case StoredFile::rules:
        message = tr("Your cleanup rules couldn’t be read, so Tarvenik started without them.");
        break;
    case StoredFile::history:
        message = tr("Your cleanup history couldn’t be read, so Tarvenik started with an empty history.");
        break;
    }
    message += QLatin1Char(' ');
    if (!damage.keptAs.empty()) {
        message += tr("The damaged file was kept as “%1”.").arg(displayPath(damage.keptAs));
    } else {
        message += tr("The file “%1” was left as it is and won’t be written over: %2.")
                       .arg(displayPath(damage.path), cause(damage.error));
        // Every save will meet the same file: this notice stands for their failures too.
        reportedSaveFailures_.insert(file);
    }
    if (file == StoredFile::settings &&
        services_.settings->readBackKeys().contains(QString(SettingsKey::savedFolders)))
        message += QLatin1Char(' ') + tr("Your saved folders were read back from it.");
    setAlertMessage(message);
}

void AppModel::reportSaveFailure(StoredFile file, const StoreSaveFailure& failure) {
    if (!reportedSaveFailures_.insert(file).second)
        return;
    const QString folder = displayPath(failure.folder);
    QString message;
    switch (file) {
    case StoredFile::settings:
        message = tr("Tarvenik couldn’t save your settings in “%1”: %2.").arg(folder, cause(failure.error));
        break;
    case StoredFile::rules:
        message =
            tr("Tarvenik couldn’t save your cleanup rules in “%1”: %2.").arg(folder, cause(failure.error));
        break;
    case StoredFile::history:
        message =
            tr("Tarvenik couldn’t save your cleanup history in “%1”: %2.").arg(folder, cause(failure.error));
        break;
    }
    setAlertMessage(message + QLatin1Char(' ') + tr("Your changes are kept only until Tarvenik quits."));
}

void AppModel::saveHistory() {
    const std::string folder = services_.folders.programFolder();
    // Only the one instance writes the history: another start's history in memory would
    // replace this one's records, or this one another's.
    if (!mayWriteRecords())
        return;
    if (std::error_code error = history_.save(folder))
        reportSaveFailure(StoredFile::history, {folder, error});
}

bool AppModel::holdsRecordsLock() const {
    return !services_.holdsRecordsLock || services_.holdsRecordsLock();
}

bool AppModel::mayWriteRecords() {
    if (holdsRecordsLock())
        return true;
    recordsLockLost();
    return false;
}

void AppModel::recordsLockLost() {
    // Said once, whatever else was said of the stored files: from now on nothing is written.
    if (toldRecordsUnsaved_)
        return;
    toldRecordsUnsaved_ = true;
    setAlertMessage(tr("Tarvenik won’t save your cleanup history or rules in “%1”: it can’t tell whether "
                       "another Tarvenik is using that folder.")
                        .arg(displayPath(services_.folders.programFolder())) +
                    QLatin1Char(' ') + tr("Your changes are kept only until Tarvenik quits."));
}

void AppModel::recordsLockTakenByAnother() {
    recordsTakenByAnother_ = true;
    recordsLockLost();
}

void AppModel::recordsFolderTakenAgain() {
    // The folder was moved or removed and made anew: the records this instance holds go there
    // again, so none of them is lost with the old folder.
    toldRecordsUnsaved_ = false;
    saveHistory();
    writeCleanupRules();
}

} // namespace tarvenik
