/*
 * Runs the main window from start-up to teardown. The constructor makes the pages and controls,
 * and OnInitDialog then fills them, opens the installation and starts the folder watch. Reports on
 * keys, groups and the receiver are queued to the window's own thread before they touch a widget.
 * The active group is held twice, in g_nActiveGroup and as the selector's row, and MakeGroupActive
 * sets both. Closing by the user goes through CloseSteps, which can refuse, and then
 * DestroyWindow; EndSession asks no save question. destroyed_ makes the teardown run once and
 * tells start-up to stop.
 */
#include "gui/main_window/main_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <vector>

#include "capture/edge_capture.h"
#include "capture/installation_start.h"
#include "commands/command_entry.h"
#include "commands/command_table.h"
#include "commands/command_table_views.h"
#include "core/debug_trace.h"
#include "core/main_window_host.h"
#include "core/message_host.h"
#include "gui/app/file_text.h"
#include "gui/app/lircd_service.h"
#include "gui/app/resources.h"
#include "gui/main_window/data_folder_watch.h"
#include "gui/main_window/front_window_groups.h"
#include "gui/main_window/group_hot_keys.h"
#include "gui/main_window/info_panel.h"
#include "gui/main_window/recovery_keeper.h"
#include "gui/main_window/save_data_files.h"
#include "gui/main_window/tray_icon.h"
#include "gui/main_window/window_places.h"
#include "gui/pages/configure_page.h"
#include "gui/pages/info_page.h"
#include "gui/pages/keys_page.h"
#include "gui/pages/parallel_port_page.h"
#include "gui/pages/settings_page.h"
#include "gui/widgets/colour_label.h"
#include "gui/widgets/dialog_units.h"
#include "gui/widgets/icon_button.h"
#include "gui/widgets/image_combo_box.h"
#include "gui/widgets/key_combo_edit.h"
#include "platform/desktop_notification.h"
#include "recognition/keystroke_commands.h"
#include "recognition/recognition_worker.h"
#include "settings/settings_in_force.h"

std::atomic<int> g_nCurrentPage{0};

namespace {

// The tab buttons' icons, in page order: icons/tab_NAME_{highlighted,normal}.png.
constexpr const char* kTabIcons[CMainDialog::kPageCount] = {"configure", "parport", "keys",
                                                            "settings", "info"};
// OnInitDialog reads kTabPlaces with the page number, so a page without a place must fail here and
// not at run time.
static_assert(std::size(kTabPlaces) == CMainDialog::kPageCount);
constexpr DialogRect kActiveGroupCaption{349, 310};
constexpr DialogRect kActiveGroupPlace{329, 322, 92, 0};
// A press here does not drag the window.
const QRect kNoDragArea{QPoint(334, 55), QPoint(353, 76)};

constexpr int kGroupImage = 1;  // of images/group_items.png: 0 entry, 1 group, 2 root

// Everything that shows the command table: the Active Group selector, the Configure page's tree
// and the Parallel-port page's group selector and mapping list. Each report goes to all of them.
class CommandTableViewsOfWindow : public CommandTableViews {
  public:
    CommandTableViewsOfWindow(ImageComboBox& activeGroup, std::vector<CommandTableViews*> pages)
        : activeGroup_(activeGroup), pages_(std::move(pages)) {}
    void AppendGroup(const std::string& groupName) override {
        // A group's number is its row in the selector: new groups go to the end, and RemoveGroup
        // takes the row out by the same number.
        activeGroup_.AddImageItem(FromFileText(groupName), kGroupImage, kGroupImage);
        Tell(&CommandTableViews::AppendGroup, groupName);
    }
    void AppendEntry(const std::string& entryName) override {
        Tell(&CommandTableViews::AppendEntry, entryName);
    }
    void AppendPortMapping(int group, int slot, const CommandEntry& entry) override {
        Tell(&CommandTableViews::AppendPortMapping, group, slot, entry);
    }
    void AppendEntryToGroup(int group, const std::string& entryName) override {
        Tell(&CommandTableViews::AppendEntryToGroup, group, entryName);
    }
    void RemoveEntry(int group, const std::string& entryName) override {
        Tell(&CommandTableViews::RemoveEntry, group, entryName);
    }
    void RemoveGroup(int group) override {
        activeGroup_.removeItem(group);
        Tell(&CommandTableViews::RemoveGroup, group);
    }
    void InsertPortMapping(int group, int slot, const CommandEntry& entry) override {
        Tell(&CommandTableViews::InsertPortMapping, group, slot, entry);
    }
    void RemovePortMapping(int group, int slot) override {
        Tell(&CommandTableViews::RemovePortMapping, group, slot);
    }
    // Moves the selector alone. The pages are not told, and g_nActiveGroup is not written here.
    void ShowActiveGroup(int group) override { activeGroup_.setCurrentIndex(group); }

  private:
    // The two parameter packs are deduced apart, because a report may take const std::string&
    // where the argument deduces as std::string; with a single pack the call would not compile.
    template <typename... Parameters, typename... Arguments>
    void Tell(void (CommandTableViews::*report)(Parameters...), const Arguments&... arguments) {
        for (CommandTableViews* page : pages_)
            (page->*report)(arguments...);
    }

    ImageComboBox& activeGroup_;
    std::vector<CommandTableViews*> pages_;
};

// Releases the system-key hold; the Settings page's box follows.
void ReleaseSystemKeyHold(CSettingsPage& settingsPage) {
    ::ReleaseSystemKeyHold();
    settingsPage.ShowSystemKeyHold();
}

// +1 for Ctrl+Tab, -1 for Ctrl+Shift+Tab, else 0.
int PageStep(const QKeyEvent& event) {
    if (!(event.modifiers() & Qt::ControlModifier))
        return 0;
    // Qt usually reports Shift+Tab as Key_Backtab, but Tab with the Shift modifier is taken too.
    // This test comes before the plain Tab test, which would otherwise step forward for it.
    if (event.key() == Qt::Key_Backtab ||
        (event.key() == Qt::Key_Tab && (event.modifiers() & Qt::ShiftModifier)))
        return -1;
    return event.key() == Qt::Key_Tab ? 1 : 0;
}

// TabIcon("keys", "normal") loads icons/tab_keys_normal.png.
QPixmap TabIcon(const char* name, const char* state) {
    return ResourcePixmap(QString("icons/tab_%1_%2.png").arg(name, state));
}

}  // namespace

CMainDialog::CMainDialog(HotKeyRegistrar* hotKeys, std::optional<std::string> receiverOverride,
                         QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint),
      skin_(ResourcePath("skins/main.png")),
      hotKeys_(hotKeys),
      receiverOverride_(std::move(receiverOverride)),
      recovery_(new RecoveryKeeper(this)),
      folderWatch_(new DataFolderWatch(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    skin_.ApplyTo(*this);
    configurePage_ = new CConfigurePage(this);
    parallelPortPage_ = new CParallelPortPage(this);
    auto* keysPage = new CKeysPage(this);
    // The Keys page is handed the key selectors of the two pages made before it, so those pages
    // must be created first.
    keysPage->AddKeySelector(configurePage_->KeySelector());
    keysPage->AddKeySelector(parallelPortPage_->KeySelector());
    // Mappings refer to keys by index, so the Parallel-port page has to follow when a key is
    // removed.
    connect(keysPage, &CKeysPage::KeyRemoved, parallelPortPage_,
            &CParallelPortPage::LowerKeyIndicesAbove);
    // The position in this list is the page number used for tabs_, kTabIcons and kTabPlaces. The
    // casts below rely on it as well: with another order they would treat a page as the wrong
    // class.
    m_pages = {configurePage_, parallelPortPage_, keysPage,
               new CSettingsPage(this), new CInfoPage(this)};
    settingsPage_ = static_cast<CSettingsPage*>(m_pages[SettingsPage]);
    infoPage_ = static_cast<CInfoPage*>(m_pages[InfoPage]);
    connect(configurePage_, &CConfigurePage::EntryAdded, this,
            [this] { ReleaseSystemKeyHold(*settingsPage_); });
    // SwitchToPage acts on hidden pages alone, so they all start hidden and OnInitDialog shows the
    // first one.
    for (CSkinnedPage* page : m_pages)
        page->hide();
    CreateControls();

    blinkTimer_.setInterval(50);
    connect(&blinkTimer_, &QTimer::timeout, this, &CMainDialog::OnBlinkTick);
    repeatDelayTimer_.setSingleShot(false);
    connect(&repeatDelayTimer_, &QTimer::timeout, this, &CMainDialog::OnRepeatDelayTick);
    // Installed on the application, the filter sees key presses before the focused child does;
    // eventFilter picks out those of this window.
    qApp->installEventFilter(this);
}

CMainDialog::~CMainDialog() {
    qApp->removeEventFilter(this);
    // Returns at once when the window was closed before, which is why the capture is stopped
    // separately below.
    DestroyWindow();
    StopCapture();  // a start-up cut short by the end of the session may have started it late
    CloseCapturePort();
}

void CMainDialog::CreateControls() {
    for (int page = 0; page < kPageCount; ++page) {
        tabs_[page] = new IconButton(this);
        tabIcons_[page] = {TabIcon(kTabIcons[page], "highlighted"),
                           TabIcon(kTabIcons[page], "normal")};
        connect(tabs_[page], &IconButton::clicked, this, [this, page] { SwitchToPage(page); });
    }
    minimise_ = new IconButton(this);
    connect(minimise_, &IconButton::clicked, this, &CMainDialog::Minimise);
    close_ = new IconButton(this);
    connect(close_, &IconButton::clicked, this, &CMainDialog::OnCloseButton);
    indicator_ = new IconButton(this);
    infoPanel_ = std::make_unique<InfoPanel>(*this);
    PlaceControl(*new ColourLabel("Active Group", this), kActiveGroupCaption);
    activeGroup_ = new ImageComboBox(this);
    PlaceControl(*activeGroup_, kActiveGroupPlace);
    tableViews_ = std::make_unique<CommandTableViewsOfWindow>(
        *activeGroup_, std::vector<CommandTableViews*>{configurePage_, parallelPortPage_});
    // Qt emits activated for a choice by the user and not for setCurrentIndex, so code that moves
    // the selector has to set g_nActiveGroup itself.
    connect(activeGroup_, &ImageComboBox::activated, this, &CMainDialog::OnActiveGroupChanged);
}

// Returns false when the window was destroyed during start-up or the installation did not open
// completely; the steps after that point are then left out, the folder watch among them.
bool CMainDialog::OnInitDialog() {
    setWindowTitle("Zorvane");
    for (int page = 0; page < kPageCount; ++page) {
        tabs_[page]->SetIcons(tabIcons_[page].first, tabIcons_[page].second);
        PlaceControl(*tabs_[page], kTabPlaces[page]);
    }
    minimise_->SetIcons(ResourcePixmap("icons/minimise_highlighted.png"),
                        ResourcePixmap("icons/minimise_normal.png"));
    minimise_->setToolTip("Minimise");
    PlaceControl(*minimise_, kMinimisePlace);
    close_->SetIcons(ResourcePixmap("icons/close_highlighted.png"),
                     ResourcePixmap("icons/close_normal.png"));
    close_->setToolTip("Close");
    PlaceControl(*close_, kClosePlace);

    // Each step that may show a message may see the session end meanwhile: then start-up stops.
    RegisterHotKeys();
    if (destroyed_)
        return false;
    activeGroup_->SetImageStrip(ResourcePixmap("images/group_items.png"));
    QIcon programIcon(ResourcePixmap("icons/zorvane.png"));
    for (int size : {16, 22, 24, 32, 48, 64, 128})
        programIcon.addPixmap(ResourcePixmap(QString("icons/zorvane-%1.png").arg(size)));
    setWindowIcon(programIcon);
    // Both this pointer and the table views refer to parts of this window, so OnDestroy takes them
    // back.
    g_pMainDialog = this;
    SetCommandTableViews(tableViews_.get());

    for (CSkinnedPage* page : m_pages) {
        page->OnInitDialog();
        page->move(kPagePlace);
        page->raise();
    }
    m_pages[ConfigurePage]->show();
    // The shown page's tab has an empty second icon; SwitchToPage gives the normal one back when
    // the page is left.
    tabs_[ConfigurePage]->SetIcons(tabIcons_[ConfigurePage].first, QPixmap());
    g_nCurrentPage = ConfigurePage;

    tray_ = new TrayIcon(this);
    connect(tray_, &TrayIcon::ShowRequested, this, &CMainDialog::ShowFromTray);
    connect(tray_, &TrayIcon::ExitRequested, this, &CMainDialog::OnExitFromTray);
    connect(tray_, &TrayIcon::GroupChosen, this, &CMainDialog::MakeGroupActive);
    // Needs tray_, which receives the list and is the context object of the connections.
    ListGroupsInTray();
    // Filled by position, so the order must match the members of indicatorIcons_.
    indicatorIcons_ = {
        ResourcePixmap("icons/indicator_blink_a.png"),
        ResourcePixmap("icons/indicator_blink_b.png"), ResourcePixmap("icons/indicator_spare.png"),
        ResourcePixmap("icons/indicator_idle.png"), ResourcePixmap("icons/indicator_off.png")};
    m_bIndicatorActive = 0;

    if (!OpenInstallationAtStart())
        return false;
    settingsPage_->ShowStartUp();
    WatchDataFolder();

    PlaceControl(*indicator_, kIndicatorPlace);
    ShowReceiverState();
    SelectActiveGroup();
    // Recorded after SelectActiveGroup, which may have replaced a number out of range by 0. That
    // correction alone then does not count as a change in KeepActiveGroup.
    activeGroupAtStart_ = g_nActiveGroup;
    return true;
}

void CMainDialog::ShowBackends(const ChosenBackends& chosen) {
    infoPage_->SetBackends(chosen);
}

void CMainDialog::SetWindowLister(WindowLister* lister) {
    configurePage_->SetWindowLister(lister);
}

void CMainDialog::RegisterHotKeys() {
    for (int id : {HOTKEY_NEXT_GROUP, HOTKEY_PREV_GROUP}) {
        // A refused hot-key shows its message and the loop goes on, so the other one may still
        // work. Without a registrar the message comes for both.
        if (!hotKeys_ || !hotKeys_->Register(id, [this, id] { OnHotKey(id); }))
            ShowMessage("Unable to register hotkey");
    }
    if (!hotKeys_)
        return;
    ShowHotKeyTexts();
    // The texts can change after registration, so the Info page is brought up to date then too.
    hotKeys_->WhenTextsChange([this] { ShowHotKeyTexts(); });
}

void CMainDialog::ShowHotKeyTexts() {
    infoPage_->SetHotKeyTexts(hotKeys_->Text(HOTKEY_NEXT_GROUP), hotKeys_->Text(HOTKEY_PREV_GROUP));
}

bool CMainDialog::OpenInstallationAtStart() {
    // The views are passed in so that the selector and pages hear of the groups and entries as
    // they are loaded. ended lets the opening find out that the window was destroyed while a
    // message was shown.
    const InstallationOpened opened =
        OpenInstallation({.folder = true,
                          .settings = true,
                          .receiver = true,
                          .receiverInPlace = receiverOverride_,
                          .claimRecovery = [this] { return recovery_->Claim(); },
                          .dataFiles = true,
                          .views = tableViews_.get(),
                          .unsavedChangesNote = true,
                          .ended = [this] { return destroyed_; }});
    if (!opened.completed || destroyed_)
        return false;
    // The recovery keeper starts after the opening has succeeded, and not at all when the opening
    // says that no set is kept.
    if (opened.keepsRecoverySet)
        recovery_->Start();
    return true;
}

void CMainDialog::WatchDataFolder() {
    DataFolderWatch::Reports reports;
    reports.views = tableViews_.get();
    reports.note = [this](const std::string& text) { infoPanel_->ShowNote(text); };
    reports.settingsChanged = [this] {
        return settingsPage_->ReadFilesAgain();
    };
    // The take-in may have added or removed groups, so the active group is checked against the new
    // count.
    reports.tableTakenIn = [this] { SelectActiveGroup(); };
    reports.lircdSocketChanged = [this] {
        if (LircdService* service = ProgramLircdService())
            service->ApplySetting();
        settingsPage_->ShowLircdSocket();
    };
    // The pointer is tested when the report arrives, since group following need not exist.
    reports.groupWindowsChanged = [this] {
        if (frontWindowGroups_)
            frontWindowGroups_->GroupWindowsChanged();
    };
    folderWatch_->Start(std::move(reports));
}

// Brings the selector and g_nActiveGroup into line. With three groups and g_nActiveGroup at 5,
// both become 0; with no groups the selector shows nothing and g_nActiveGroup keeps its value.
void CMainDialog::SelectActiveGroup() {
    int count = activeGroup_->count();
    int group = g_nActiveGroup;
    if (group >= 0 && group < count) {
        activeGroup_->setCurrentIndex(group);
    } else if (count > 0) {
        activeGroup_->setCurrentIndex(0);
        g_nActiveGroup = 0;
    } else {
        activeGroup_->setCurrentIndex(-1);
    }
}

bool CMainDialog::IsIndicatorActive() {
    return m_bIndicatorActive != 0;
}

void CMainDialog::StartIndicatorBlink() {
    // The flag is set at once in the caller's thread, so IsIndicatorActive is true before the
    // timer runs. The timer itself must be started in the thread it belongs to, hence the queued
    // call.
    m_bIndicatorActive = 1;
    m_nBlinkTick = 0;
    QMetaObject::invokeMethod(
        this, [this] { blinkTimer_.start(); }, Qt::QueuedConnection);
}

void CMainDialog::SetInfoTexts(const InfoTexts& texts, int colourFlag) {
    // The lambda takes copies, as the caller's texts may be gone when the queued call runs.
    QMetaObject::invokeMethod(
        this, [this, texts, colourFlag] { infoPanel_->Show(texts, colourFlag); },
        Qt::QueuedConnection);
}

void CMainDialog::GroupSelected(int group, const std::string&) {
    QMetaObject::invokeMethod(
        this,
        [this, group] {
            MakeGroupActive(group);
            ShowGroupChange(group);
        },
        Qt::QueuedConnection);
}

void CMainDialog::ShowGroupChange(int group) {
    // Nothing is sent while the window is on screen, where the selector already shows the change.
    // The range test covers a group that is not in the selector.
    if ((isVisible() && !isMinimized()) || group < 0 || group >= activeGroup_->count())
        return;
    if (!groupNotification_)
        groupNotification_ = std::make_unique<ReplacingNotification>();
    // One object is kept for all group changes, made when the first is to be sent.
    groupNotification_->Send("Group: " + activeGroup_->itemText(group).toStdString(), {});
}

void CMainDialog::StartRepeatDelayTimer(int milliseconds) {
    QMetaObject::invokeMethod(
        this, [this, milliseconds] { repeatDelayTimer_.start(milliseconds); },
        Qt::QueuedConnection);
}

// Plays one blink at 50 ms a tick: ticks 0 to 5 alternate the two icons, tick 6 shows the resting
// icon, tick 7 changes nothing and tick 8 ends it, 450 ms after the start.
void CMainDialog::OnBlinkTick() {
    int tick = m_nBlinkTick++;
    switch (tick) {
        case 0:
        case 2:
        case 4:
            ShowIndicator(indicatorIcons_.blinkA);
            break;
        case 1:
        case 3:
        case 5:
            ShowIndicator(indicatorIcons_.blinkB);
            break;
        case 6:
            ShowIndicator(RestingIndicator());
            break;
        case 8:
            // The flag is cleared two ticks after the resting icon appeared, so the indicator
            // counts as active for another 100 ms.
            blinkTimer_.stop();
            m_bIndicatorActive = 0;
            break;
        default:
            break;
    }
}

void CMainDialog::ReceiverChanged() {
    QMetaObject::invokeMethod(
        this, [this] { ShowReceiverState(); }, Qt::QueuedConnection);
}

const QPixmap& CMainDialog::RestingIndicator() const {
    return receiverProblem_.empty() ? indicatorIcons_.idle : indicatorIcons_.off;
}

void CMainDialog::ShowReceiverState() {
    // Must be stored first, because RestingIndicator chooses its icon by receiverProblem_.
    receiverProblem_ = ReceiverProblem();
    const bool missing = !receiverProblem_.empty();
    // A running blink is not disturbed; its tick 6 asks RestingIndicator again and so shows the
    // new state.
    if (!m_bIndicatorActive)
        ShowIndicator(RestingIndicator());
    const QString problem = QString::fromStdString(receiverProblem_);
    indicator_->setToolTip(missing ? "Signal Indicator: no receiver\n" + problem
                                   : "Signal Indicator");
    if (tray_)
        tray_->SetToolTip(missing ? "Zorvane: no receiver\n" + problem : "Zorvane");
    settingsPage_->ShowReceiverProblem(receiverProblem_);
    static_cast<CKeysPage*>(m_pages[KeysPage])->SetReceiverProblem(receiverProblem_);
}

void CMainDialog::ShowIndicator(const QPixmap& icon) {
    indicator_->SetIcons(icon, icon);
    if (tray_)  // the blink may start before the start-up made the tray icon
        tray_->SetIcon(icon);
}

void CMainDialog::OnRepeatDelayTick() {
    // The timer repeats by itself, so stopping it at the first tick makes it a single delay.
    repeatDelayTimer_.stop();
    g_bRepeatDelayActive = 0;
}

void CMainDialog::SwitchToPage(int page) {
    // isHidden tells whether the page itself was hidden. isVisible would also be false for the
    // current page while the whole window is hidden, and the page would be switched to itself.
    if (page < 0 || page >= kPageCount || !m_pages[page]->isHidden())
        return;
    int current = g_nCurrentPage;
    m_pages[current]->hide();
    tabs_[current]->SetIcons(tabIcons_[current].first, tabIcons_[current].second);
    m_pages[page]->show();
    tabs_[page]->SetIcons(tabIcons_[page].first, QPixmap());
    m_pages[page]->setFocus();
    g_nCurrentPage = page;
}

void CMainDialog::OnHotKey(int id) {
    int selection = SelectionAfterHotKey(id, activeGroup_->currentIndex(), activeGroup_->count());
    // A selection of -1 means that there are no groups, and the press then does nothing.
    if (selection >= 0) {
        MakeGroupActive(selection);
        ShowGroupChange(selection);
    }
}

void CMainDialog::MakeGroupActive(int group) {
    // setCurrentIndex does not lead to OnActiveGroupChanged, so the number is stored here as well.
    activeGroup_->setCurrentIndex(group);
    g_nActiveGroup = group;
}

void CMainDialog::ListGroupsInTray() {
    // Sends the whole list of names and the current row each time, so one function serves every
    // kind of change connected below.
    auto list = [this] {
        QStringList names;
        for (int group = 0; group < activeGroup_->count(); ++group)
            names << activeGroup_->itemText(group);
        tray_->SetGroups(names, activeGroup_->currentIndex());
    };
    list();
    QAbstractItemModel* groups = activeGroup_->model();
    // With tray_ as the context object, Qt ends these connections when the tray icon is deleted.
    connect(groups, &QAbstractItemModel::rowsInserted, tray_, list);
    connect(groups, &QAbstractItemModel::rowsRemoved, tray_, list);
    connect(groups, &QAbstractItemModel::dataChanged, tray_, list);
    connect(groups, &QAbstractItemModel::modelReset, tray_, list);
    // Unlike activated, this signal also comes when code moves the selector, by a hot-key for
    // instance.
    connect(activeGroup_, &QComboBox::currentIndexChanged, tray_, list);
}

void CMainDialog::OnActiveGroupChanged(int index) {
    if (index >= 0)
        g_nActiveGroup = index;
}

void CMainDialog::Minimise() {
    showMinimized();
}

void CMainDialog::KeepActiveGroup() {
    // A group the window in front made active is not kept: the one chosen before it is.
    const int kept = ActiveGroupToKeep();
    // Nothing is written while table changes are still marked unsaved, nor when the group is the
    // one found at start. If the program began with group 2 and the window in front made 4 active,
    // kept is still 2 and no save is made.
    if (!g_bModified && kept != activeGroupAtStart_) {
        // SaveActiveGroupAtExit takes no argument, so the number to keep is put into
        // g_nActiveGroup before the call.
        g_nActiveGroup = kept;
        SaveActiveGroupAtExit();
    }
}

bool CMainDialog::StartsHidden() const {
    // Without a tray there would be no icon to bring a hidden window back with.
    return g_settingsPage.m_chkMinimizeToTray && TrayIcon::TrayAvailable();
}

void CMainDialog::ShowFromTray() {
    // Shows a hidden window and also lifts a minimised one to its normal state, which show() would
    // not do.
    showNormal();
    raise();
    activateWindow();
    setFocus();
}

void CMainDialog::OnCloseButton() {
    if (CloseSteps(false))
        DestroyWindow();
}

void CMainDialog::OnExitFromTray() {
    if (CloseSteps(false))
        ExitProgram();
}

void CMainDialog::ExitProgram() {
    if (tray_)  // the session may end while a start-up message is shown
        tray_->Remove();
    DestroyWindow();
}

void CMainDialog::EndSession() {
    if (destroyed_)
        return;
    emit Destroying();
    // mayAsk is false as no question can wait for an answer now; a conflict is left to the save.
    if (g_bModified)
        folderWatch_->LookNow(false);
    // A failed save is noted in saveFailed_ and does not stop the exit.
    if (g_bModified && !SaveDataFilesAtSessionEnd())
        saveFailed_ = true;
    KeepActiveGroup();
    ExitProgram();
}

// Returns false when the window must stay open: on Cancel, or when a save asked for was not done.
// closeMessage is true for a close event and false for the window's own button and the tray.
bool CMainDialog::CloseSteps(bool closeMessage) {
    if (closeMessage && g_bDebugMode)
        g_debugFile.Close();
    if (g_bModified)
        folderWatch_->LookNow();  // what another program changed meanwhile goes into the save
    // Tested anew because the look may have loaded the files over the changes, which can leave
    // nothing to ask about.
    if (g_bModified) {
        MessageAnswer answer = ShowMessage("Do you want to save changes ? ",
                                           MessageButtons::YesNoCancel, MessageIcon::Question);
        if (answer == MessageAnswer::Cancel)
            return false;
        if (answer == MessageAnswer::Yes && !SaveDataFilesOnRequest(this, false))
            return false;
        // The user gave the changes up, so the copy kept for recovery goes too.
        if (answer == MessageAnswer::No)
            recovery_->Discard();
    }
    KeepActiveGroup();
    // Reached only when the close goes ahead; a refused close leaves the hold as it was.
    ReleaseSystemKeyHold(*settingsPage_);
    return true;
}

void CMainDialog::DestroyWindow() {
    if (destroyed_)
        return;
    // Set before anything is hidden or emitted, so a call that comes back here from one of those
    // steps returns at once.
    destroyed_ = true;
    // What the user sees goes first: letting go of a serial receiver can take the kernel a while.
    hide();
    if (tray_)
        tray_->Remove();
    OnDestroy();
    emit Destroyed();
}

void CMainDialog::OnDestroy() {
    emit Destroying();
    recovery_->Stop();
    folderWatch_->Stop();
    // Capture is stopped while g_pMainDialog still points to this window.
    StopCapture();
    g_pMainDialog = nullptr;
    // The views are taken back only if they are still the ones registered, so that a later
    // registration stays in place.
    if (GetCommandTableViews() == tableViews_.get())
        SetCommandTableViews(nullptr);
    if (hotKeys_)
        hotKeys_->Stop();
    if (tray_)
        tray_->Remove();
    blinkTimer_.stop();
    repeatDelayTimer_.stop();
}

void CMainDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    skin_.Paint(painter);
}

void CMainDialog::closeEvent(QCloseEvent* event) {
    if (destroyed_) {
        event->accept();
        return;
    }
    // The event is refused first, since the steps may end in Cancel; when they succeed,
    // DestroyWindow hides the window itself.
    event->ignore();
    if (CloseSteps(true))
        DestroyWindow();
}

void CMainDialog::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Goes on only for a change that leaves the window minimised, not when it is restored.
    if (event->type() != QEvent::WindowStateChange || !isMinimized())
        return;
    ReleaseSystemKeyHold(*settingsPage_);
    // Queued so that the window is hidden after the state change has been handled, not in the
    // middle of it.
    if (g_settingsPage.m_chkMinimizeToTray && TrayIcon::TrayAvailable())
        QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
}

void CMainDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || kNoDragArea.contains(event->position().toPoint()))
        return;
    // Leaves the move to the window system where it can do it, as on Wayland, where a client
    // cannot place its own window. Otherwise the offset below serves the move by hand.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    // A press at (500, 300) on a frame at (420, 260) stores (80, 40); with the pointer at (510,
    // 300), mouseMoveEvent then places the window at (430, 260).
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CMainDialog::mouseMoveEvent(QMouseEvent* event) {
    if (dragOffset_)
        move(event->globalPosition().toPoint() - *dragOffset_);
}

void CMainDialog::mouseReleaseEvent(QMouseEvent*) {
    dragOffset_.reset();
}

bool CMainDialog::eventFilter(QObject* watched, QEvent* event) {
    // The filter also gets objects that are no widgets, for which the cast gives null. Dialogs are
    // windows of their own, so their keys fail the window() test and pass through.
    auto* widget = qobject_cast<QWidget*>(watched);
    // The keystroke editor records every key of a command, Enter, Escape and Ctrl+Tab included.
    if (event->type() == QEvent::KeyPress && widget && widget->window() == this &&
        !qobject_cast<CKeyComboEdit*>(widget))
        return OnWindowKeyPress(*widget, *static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

bool CMainDialog::OnWindowKeyPress(QWidget& widget, const QKeyEvent& event) {
    if (int step = PageStep(event)) {
        // Adding kPageCount keeps the number from going negative: from page 0 back is (0 - 1 + 5)
        // % 5 = 4, and from page 4 forward is (4 + 1 + 5) % 5 = 0.
        SwitchToPage((g_nCurrentPage + step + kPageCount) % kPageCount);
        return true;
    }
    const int key = event.key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)
        return false;
    // Enter on a page runs the page's Add, also on a button with the focus (Space presses that
    // one); on the window's own controls (the Active Group box, the tabs) it is swallowed, as
    // Escape always is.
    CSkinnedPage* page = m_pages[g_nCurrentPage];
    // A held Enter repeats its key press, and each repeat would run the page's action again.
    if (key == Qt::Key_Escape || event.isAutoRepeat() || !page->isAncestorOf(&widget))
        return true;
    page->OnEnterKey();
    return true;
}
