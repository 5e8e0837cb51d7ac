#pragma once

#include <QWidget>
#include <map>
#include <string>

#include "gui/pages/skinned_page.h"
#include "settings/settings_save.h"

class QButtonGroup;
class QComboBox;

// Page 3: the settings, as the start-up read them from Zorvane.ini and Zorvane.receiver. The
// page shows the Settings page values (g_settingsPage) in its controls and hands what the
// controls hold to the engine's reading of them and Save.
class CSettingsPage : public CSkinnedPage {
    Q_OBJECT
  public:
    // The controls, by their ids.
    enum Control {
        kPortAddress,
        kExportKeyFile,
        kExportDataFile,
        kCom1,             // then Com2, Com3 and Com4
        kDcd = kCom1 + 4,  // then DSR and CTS
        kAllowSystemKey = kDcd + 3,
        kMinimizeToTray,
        kSave,
        kErrorTolerance,
        kParallelPortAccess,
        kTitleClassEditing,
        kRepeatDelay,
        kReceiver,         // the receivers this machine has, beside the COM ports
        kReceiverProblem,  // why there is no receiver; empty while one works
        kLircdSocket,      // serve the keys to LIRC programs (Zorvane.extra, not Zorvane.ini)
        kLircdSocketPath,  // on this socket; empty: the default
    };

    explicit CSettingsPage(QWidget* parent = nullptr);
    // The settings the start-up read, the receivers present and the title and class editing
    // they give.
    void ShowStartUp();

    void OnSave();
    void OnEnableParallelPortAccess();
    void OnTitleClassEditing();
    void OnExportKeyFile();
    void OnExportDataFile();
    // The system-key hold was released elsewhere (minimise, close): the box follows.
    void ShowSystemKeyHold();
    // Zorvane.ini or Zorvane.receiver changed outside: read again (settings/settings_reload.h);
    // the controls show the values read unless they hold edits not saved yet, which stay.
    // Returns what the info panel's note adds to say so; empty when there is nothing to add.
    std::string ReadFilesAgain();
    // The lircd socket setting in force and whether it is served (again after it changed
    // outside).
    void ShowLircdSocket();
    // Why there is no working receiver, on the page's line; empty hides the line.
    void ShowReceiverProblem(const std::string& problem);

    template <class T>
    T& ControlAt(int id) const {
        return *static_cast<T*>(controls_.at(id));
    }

  private:
    void CreateControls();
    void ConnectControls();
    // What the seven controls that Save reads hold now.
    SettingsControls ControlValues() const;
    // The page values shown in the controls.
    void ShowMembers();
    // The receivers present now in the receiver list, after its first choice "COM port"; a
    // configured device that is not present is listed too.
    void ListReceivers();
    void ShowReceiverChoice(int portIndex, const std::string& device);
    void OnReceiverChosen(int item);
    void OnComPortChosen(int portIndex);
    // The lircd socket setting: shown whenever the page is, changed (and served at once) when
    // the box is clicked or the path edited.
    void showEvent(QShowEvent* event) override;
    void OnLircdSocketChanged();

    std::map<int, QWidget*> controls_;
    QButtonGroup* ports_ = nullptr;   // the serial port choice
    QButtonGroup* lines_ = nullptr;   // the receiver line choice
    QComboBox* receivers_ = nullptr;  // item data: the device path ("" for the COM port) and its
                                      // COM index (Qt::UserRole + 1)
};
