/*
 * Brings changes that another program made to the data files into the running window. Each notice
 * from the watcher restarts quiet_, and its timeout runs LookNow, which takes in the settings,
 * then the keys and commands, and last watches the files anew. The outcome goes out through the
 * callbacks given to Start, so Start comes before any look that should report something. looking_
 * keeps a second look from running inside the first.
 */
#include "gui/main_window/data_folder_watch.h"

#include <QApplication>
#include <QFile>

#include "core/data_file_io.h"
#include "core/message_host.h"
#include "keys/data_file_reload.h"

namespace {

const std::string kOutside = "zorvane-cli or another program changed ";

}  // namespace

std::string NamesInText(const std::vector<std::string>& names) {
    std::string text;
    // With three names, i = 1 gets ", " and i = 2, where i + 1 equals the size, gets " and ". One
    // name is settled by the i == 0 test, and an empty list gives an empty text.
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

DataFolderWatch::DataFolderWatch(QObject* parent) : QObject(parent) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietMilliseconds);
    connect(&quiet_, &QTimer::timeout, this, [this] { LookNow(); });
    // start() on a running timer begins its interval again, so a burst of changes ends in a single
    // look.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &quiet_, qOverload<>(&QTimer::start));
    connect(&watcher_, &QFileSystemWatcher::fileChanged, &quiet_, qOverload<>(&QTimer::start));
}

void DataFolderWatch::Start(Reports reports) {
    reports_ = std::move(reports);
    watcher_.addPath(QFile::decodeName(QByteArray::fromStdString(g_strWorkDir)));
    WatchFiles();
}

void DataFolderWatch::Stop() {
    quiet_.stop();
    // Qt prints a warning when removePaths is given an empty list.
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
}

// A file written in place changes no entry of the folder; a file renamed over is watched anew.
void DataFolderWatch::WatchFiles() {
    // After Stop no folder is watched, so a later LookNow does not begin to watch the files again.
    if (watcher_.directories().isEmpty())
        return;
    for (const WatchedDataFile& file : WatchedDataFiles()) {
        const QString path = QFile::decodeName(QByteArray::fromStdString(DataFilePath(file.name)));
        // Qt drops a file from its list once the file is removed or replaced, so it is missing
        // from files() here and is added again. A file that does not exist yet is left to a later
        // look.
        if (!watcher_.files().contains(path) && QFile::exists(path))
            watcher_.addPath(path);
    }
}

void DataFolderWatch::LookNow(bool mayAsk) {
    // The look is put off by one more quiet interval, not dropped. With mayAsk false an open modal
    // window does not hold it up, but a look already running does.
    if (looking_ || (mayAsk && QApplication::activeModalWidget())) {
        quiet_.start();
        return;
    }
    looking_ = true;
    TakeInSettings();
    TakeInKeysAndCommands(mayAsk);
    WatchFiles();
    looking_ = false;
}

void DataFolderWatch::TakeInSettings() {
    const std::vector<std::string> changed = DataFilesChangedOutside(DataFilePart::Settings);
    if (changed.empty() || !reports_.settingsChanged)
        return;
    // settingsChanged does the reading while the note is being built, so the settings are read
    // again even when there is no note callback.
    const std::string note =
        "Reloaded: " + kOutside + NamesInText(changed) + reports_.settingsChanged();
    if (reports_.note)
        reports_.note(note);
}

void DataFolderWatch::TakeInKeysAndCommands(bool mayAsk) {
    // The values are compared before and after the take-in, so each callback below runs when its
    // own value differs.
    const CommandAdditionsInForce before = CommandAdditionsNow();
    TakeInTable(mayAsk);
    const CommandAdditionsInForce after = CommandAdditionsNow();
    if (after.lircdSocket != before.lircdSocket && reports_.lircdSocketChanged)
        reports_.lircdSocketChanged();
    if (after.groupWindows != before.groupWindows && reports_.groupWindowsChanged)
        reports_.groupWindowsChanged();
}

void DataFolderWatch::TakeInTable(bool mayAsk) {
    // The leading :: picks the free function; the member of the same name would hide it.
    const TakeIn takeIn = ::TakeInKeysAndCommands(reports_.views);
    const std::string names = NamesInText(takeIn.files);
    std::string note;
    switch (takeIn.result) {
        case TakeIn::Result::Nothing:
            return;
        case TakeIn::Result::Reloaded:
            note = "Reloaded: " + kOutside + names;
            break;
        case TakeIn::Result::Joined:
            note = "Joined with the changes made here: " + kOutside + names;
            break;
        case TakeIn::Result::NotRead:
            note = "Not taken in: " + takeIn.problem;
            break;
        case TakeIn::Result::Conflict: {
            if (!mayAsk)
                return;
            const MessageAnswer answer = ShowMessage(
                kOutside + names +
                    " while this window has changes that are not saved, and the two cannot be "
                    "joined: " +
                    takeIn.problem +
                    ".\nLoad the files as they are now? The changes made here are then kept "
                    "beside them as the next .unsaved set.\nNo keeps the changes made here; "
                    "saving them asks before it replaces the files.",
                MessageButtons::YesNo, MessageIcon::Question);
            std::string kept;
            if (answer == MessageAnswer::Yes && LoadDataFilesOverChanges(reports_.views, kept)) {
                note = "Reloaded: " + kOutside + names + "\n" + kept;
            } else if (answer == MessageAnswer::Yes) {
                // Here kept holds the reason for the failure, so it is shown as a message and
                // neither callback runs.
                ShowMessage(kept);
                return;
            } else {
                KeepChangesOverDataFiles();
                note = "Kept the changes made here: " + kOutside + names;
            }
            break;
        }
    }
    // The table callback also runs when the changes made here were kept, but not when the files
    // could not be read.
    if (takeIn.result != TakeIn::Result::NotRead && reports_.tableTakenIn)
        reports_.tableTakenIn();
    if (reports_.note)
        reports_.note(note);
}
