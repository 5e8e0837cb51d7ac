#pragma once

#include <QPixmap>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "core/main_window_host.h"
#include "gui/shaping/skin.h"

class CommandTableViews;
class ReplacingNotification;
class CConfigurePage;
class CParallelPortPage;
class CSettingsPage;
class CSkinnedPage;
class CInfoPage;
class DataFolderWatch;
class FrontWindowGroups;
class HotKeyRegistrar;
class IconButton;
class ImageComboBox;
class InfoPanel;
class QKeyEvent;
class RecoveryKeeper;
class TrayIcon;
struct ChosenBackends;
class WindowLister;

// The page shown; written and read by the main window only.
extern std::atomic<int> g_nCurrentPage;

// The main window: a frameless window cut to its skin, five pages behind five tab buttons, the
// info panel, the Active Group selector, the signal indicator, the tray icon and the group
// hot-keys. It is the engine's main-window host: the workers reach it from their threads and
// their calls are carried over to the user-interface thread.
class CMainDialog : public QWidget, public MainWindowHost {
    Q_OBJECT
  public:
    static constexpr int kPageCount = 5;
    enum Page { ConfigurePage, ParallelPortPage, KeysPage, SettingsPage, InfoPage };

    // receiverOverride: a device path or recording opened instead of the configured port.
    // hotKeys: where the group hot-keys are registered (may be null: none).
    CMainDialog(HotKeyRegistrar* hotKeys, std::optional<std::string> receiverOverride = {},
                QWidget* parent = nullptr);
    ~CMainDialog() override;

    // The start-up, in order: hot-keys, pages, the tray icon, the installation opened
    // (capture/installation_start.h: the data folder and an interrupted save, the settings,
    // the receiver and the workers, the recovery offer, the data files), what it set up shown
    // on the pages, the indicator and the active group. False when the window was destroyed
    // meanwhile (the session ended while a message was shown).
    bool OnInitDialog();

    // Names on the Info page what serves typing, windows and the hot-keys in this session.
    void ShowBackends(const ChosenBackends& chosen);
    // Where the Target Window Settings dialog lists windows to choose from (Wayland).
    void SetWindowLister(WindowLister* lister);
    // Groups follow the window in front: the group kept at exit is the one chosen without it.
    void SetFrontWindowGroups(FrontWindowGroups* groups) { frontWindowGroups_ = groups; }

    // The engine's main-window host; safe to call from any thread.
    bool IsIndicatorActive() override;
    void StartIndicatorBlink() override;
    void ReceiverChanged() override;
    void SetInfoTexts(const InfoTexts& texts, int colourFlag) override;
    void GroupSelected(int group, const std::string& groupName) override;
    void StartRepeatDelayTimer(int milliseconds) override;

    void SwitchToPage(int page);
    void OnHotKey(int id);
    void OnBlinkTick();
    void OnRepeatDelayTick();
    void OnActiveGroupChanged(int index);
    // The group becomes the active one, in the selector too (the hot-keys, the tray menu).
    void MakeGroupActive(int group);
    // A group chosen by hand (hot-key, remote) is told in a desktop notification, that replaces
    // the one before, while the window cannot be seen.
    void ShowGroupChange(int group);
    // The close button: the save question, then the window goes.
    void OnCloseButton();
    // "Exit Zorvane" from the tray: the save question as for the close button (leaving silently
    // would lose the changes), then the program ends.
    void OnExitFromTray();
    // The window goes at once, without the save question.
    void ExitProgram();
    // The session ends (SIGTERM, SIGINT): nobody can be asked any more; unsaved changes are
    // saved (SaveDataFilesAtSessionEnd), then the window goes as by "Exit Zorvane".
    void EndSession();
    // Changes were left unsaved at the end (kept beside the data files, if anywhere): the
    // program's exit code says so.
    bool SaveFailed() const { return saveFailed_; }
    // "Show Zorvane" and the tray icon's double-click.
    void ShowFromTray();
    void Minimise();

    bool IsDestroyed() const { return destroyed_; }
    // "Minimize To System Tray" is ticked and the desktop has a tray: the program starts hidden
    // in it (as from the session's autostart), its icon there.
    bool StartsHidden() const;
    IconButton& TabButton(int page) { return *tabs_[page]; }
    IconButton& IndicatorButton() { return *indicator_; }
    IconButton& MinimiseButton() { return *minimise_; }
    IconButton& CloseButton() { return *close_; }
    ImageComboBox& ActiveGroupCombo() { return *activeGroup_; }
    InfoPanel& Info() { return *infoPanel_; }
    CSkinnedPage& PageAt(int page) { return *m_pages[page]; }
    CConfigurePage& Configure() { return *configurePage_; }
    CParallelPortPage& ParallelPort() { return *parallelPortPage_; }
    TrayIcon& Tray() { return *tray_; }
    DataFolderWatch& FolderWatch() { return *folderWatch_; }

    struct IndicatorIcons {
        QPixmap blinkA, blinkB, spare, idle, off;
    };
    const IndicatorIcons& Indicators() const { return indicatorIcons_; }

  signals:
    // The window is about to stop the workers: whatever they wait for must be let go now.
    void Destroying();
    // The window is gone; the program ends.
    void Destroyed();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::unique_ptr<ReplacingNotification> groupNotification_;
    // A key pressed on one of the window's controls; true when it is used up here.
    bool OnWindowKeyPress(QWidget& widget, const QKeyEvent& event);
    void CreateControls();
    void RegisterHotKeys();
    void ShowHotKeyTexts();
    // Opens the installation (OpenInstallation) and starts keeping the recovery set; false when
    // the session ended meanwhile.
    bool OpenInstallationAtStart();
    // From the load on, what another program changes in the data folder is taken in.
    void WatchDataFolder();
    void SelectActiveGroup();
    // The tray menu lists the selector's groups, from now on.
    void ListGroupsInTray();
    void ShowIndicator(const QPixmap& icon);
    // The indicator at rest: idle, or off while there is no receiver.
    const QPixmap& RestingIndicator() const;
    // Whether there is a receiver, on the indicator, its tip, the tray, Settings and Keys.
    void ShowReceiverState();
    // The save question and the system-key release; false when the user cancelled or the save
    // failed (the window stays, with the changes).
    bool CloseSteps(bool closeMessage);
    // Without other changes, a group chosen since the start (hot-keys, the selector) is kept for
    // the next start.
    void KeepActiveGroup();
    void DestroyWindow();
    void OnDestroy();

    Skin skin_;
    std::array<CSkinnedPage*, kPageCount> m_pages{};
    CSettingsPage* settingsPage_ = nullptr;
    CInfoPage* infoPage_ = nullptr;
    CConfigurePage* configurePage_ = nullptr;
    CParallelPortPage* parallelPortPage_ = nullptr;
    HotKeyRegistrar* hotKeys_;
    std::optional<std::string> receiverOverride_;
    bool saveFailed_ = false;
    int activeGroupAtStart_ = 0;
    FrontWindowGroups* frontWindowGroups_ = nullptr;

    std::array<IconButton*, kPageCount> tabs_{};
    std::array<std::pair<QPixmap, QPixmap>, kPageCount> tabIcons_;  // highlighted, normal
    IconButton* minimise_ = nullptr;
    IconButton* close_ = nullptr;
    IconButton* indicator_ = nullptr;
    ImageComboBox* activeGroup_ = nullptr;
    // Everything that shows the command table; given to the engine while the window lives.
    std::unique_ptr<CommandTableViews> tableViews_;
    std::unique_ptr<InfoPanel> infoPanel_;
    TrayIcon* tray_ = nullptr;
    RecoveryKeeper* recovery_ = nullptr;
    DataFolderWatch* folderWatch_ = nullptr;

    IndicatorIcons indicatorIcons_;
    std::string receiverProblem_;  // ReceiverProblem() as last shown
    std::atomic<int> m_bIndicatorActive{0};
    std::atomic<int> m_nBlinkTick{0};
    QTimer blinkTimer_;
    QTimer repeatDelayTimer_;

    std::optional<QPoint> dragOffset_;  // while dragged without the window manager's help
    bool destroyed_ = false;
};
