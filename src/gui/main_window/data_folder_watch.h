#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

class CommandTableViews;

// The data folder watched while the window lives. When another program (zorvane-cli) changed a
// data file, the change is taken in once the folder has been quiet for a moment
// (keys/data_file_reload.h): loaded when the window has no changes of its own, joined with them
// otherwise, asked about (default No: the window's changes stay) when the two cannot be joined.
// The folder is watched, not only the files, since every save replaces a file by renaming a new
// one over it. Nothing is looked at while a modal window is open (a save's question among them):
// the look waits until it closes.
class DataFolderWatch : public QObject {
    Q_OBJECT
  public:
    static constexpr int kQuietMilliseconds = 150;

    struct Reports {
        CommandTableViews* views = nullptr;            // told of every change of the table
        std::function<void(const std::string&)> note;  // the info panel's line
        // The settings files changed: the page reads them again; returns what the note adds.
        std::function<std::string()> settingsChanged;
        std::function<void()> tableTakenIn;  // after the keys or the table changed
        // After the take-in changed the lircd socket setting, or the window of a group.
        std::function<void()> lircdSocketChanged;
        std::function<void()> groupWindowsChanged;
    };

    explicit DataFolderWatch(QObject* parent = nullptr);

    // Watches the data directory from now on.
    void Start(Reports reports);
    void Stop();
    // Looks at once (the window closes, tests). mayAsk false: a conflict is left for the save to
    // ask about (the session ends).
    void LookNow(bool mayAsk = true);

  private:
    void WatchFiles();
    void TakeInSettings();
    void TakeInKeysAndCommands(bool mayAsk);
    void TakeInTable(bool mayAsk);

    Reports reports_;
    QFileSystemWatcher watcher_;
    QTimer quiet_;  // single shot, restarted by every change of the folder
    bool looking_ = false;
};

// "A", "A and B", "A, B and C".
std::string NamesInText(const std::vector<std::string>& names);
