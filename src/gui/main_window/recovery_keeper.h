#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <memory>

class FolderLockFile;

// The window's part of the recovery set (keys/recovery_set.h). The claim on the data folder's
// set is a lock on "Zorvane.recovery.lock" there, held while the window lives: one desktop
// program keeps a set in a folder, and a set is offered at start-up only when the program that
// kept it has ended. Once started, the set is written a second after the last change of the keys
// or the command table (every change is an exclusive hold of g_libraryLock, which counts them),
// by the user-interface thread, never while a worker waits for it.
class RecoveryKeeper : public QObject {
    Q_OBJECT
  public:
    static constexpr int kQuietMilliseconds = 1000;

    explicit RecoveryKeeper(QObject* parent = nullptr);
    ~RecoveryKeeper() override;

    // Takes the claim without waiting. False when another Zorvane holds it (the user is told)
    // or it cannot be had: this run then keeps no set and offers none.
    bool Claim();
    // From now on the changes are kept.
    void Start();
    // The window goes: nothing more is written.
    void Stop();
    // The user chose not to save the changes: the set goes.
    void Discard();

  private:
    void LookForChanges();
    void Write();

    std::unique_ptr<FolderLockFile> claim_;
    QTimer look_;   // how often the count of changes is looked at
    QTimer quiet_;  // single shot: the changes have rested for kQuietMilliseconds
    std::uint64_t changesSeen_ = 0;
};
