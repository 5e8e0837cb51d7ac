#pragma once

#include <functional>
#include <optional>
#include <string>

#include "keys/data_files.h"
#include "keys/recovery_set.h"
#include "settings/settings_file.h"

class CommandTableViews;

// Opening an installation, the one sequence both programs run at start. The steps, in order:
//   1. the data folder: g_strWorkDir becomes the working directory (both programs change into
//      --data-dir before);
//   2. a save that a killed program left half done there (Zorvane.saving) is finished or
//      undone, before any file it may name is read;
//   3. the settings: the page values start from the values in force, then Zorvane.ini is read,
//      then Zorvane.receiver beside it;
//   4. the receiver they name (or the one given in its place) is opened and the capture and
//      recognition threads started;
//   5. the command table is made 30 groups of 100 empty slots;
//   6. the recovery claim is taken and the recovery set that a program which did not end left
//      is offered;
//   7. the data files are loaded: Remote.dat with Zorvane.presses, Zorvane.bin, Zorvane.extra
//      (or the restored set in their place), each reported to the views;
//   8. the pairs of unsaved changes that earlier sessions left are named.
// Each step reports its own failures through the host, as its operation does anywhere else,
// and none of them stops the sequence: the program comes up with what could be read. Steps a
// use does not ask for are skipped; the others keep this order. Runs on the user-interface
// thread (zorvane-cli's main thread).

// What a program needs of its installation.
struct InstallationUse {
    // Steps 1 and 2. zorvane-cli runs them once in its main, before any command, so that
    // every command (one that reads a file of its own too) finds the folder whole.
    bool folder = false;
    // Step 3; the settings file read in place of the data folder's Zorvane.ini (the receiver
    // file beside it then).
    bool settings = false;
    std::optional<std::string> settingsFile = {};
    // Step 4, through OpenCapturePort: the receiver named by the settings, or this device or
    // recording in its place (--device, --replay). The inspection commands open none, and the
    // command-line program's receiving commands open theirs after what they read.
    bool receiver = false;
    std::optional<std::string> receiverInPlace = {};
    // Step 6 runs when this is given: it takes the program's recovery claim and says whether
    // it holds it; only the claim's holder is offered a set.
    std::function<bool()> claimRecovery = {};
    // Steps 5 and 7, reported to the views (none: nothing shows the table).
    bool dataFiles = false;
    CommandTableViews* views = nullptr;
    // Step 8.
    bool unsavedChangesNote = false;
    // Asked after the steps whose message may see the session end: true stops the start-up
    // there.
    std::function<bool()> ended = {};
};

// What the start-up found.
struct InstallationOpened {
    bool completed = true;           // false: `ended` stopped it
    bool interruptedSaveDone = true;  // no save was left half done, or it was finished or undone
    std::optional<SettingsFileRead> settings;
    bool receiverOpen = false;
    bool keepsRecoverySet = false;  // the claim is held and a set may be kept in this run
    RecoveryOffer recoveryOffer = RecoveryOffer::Unavailable;
    DataFilesLoad dataFiles;  // the files loaded, when step 7 loaded them
};

InstallationOpened OpenInstallation(const InstallationUse& use);
