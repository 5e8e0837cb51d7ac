/*
 * Builds the settings controls from one table, fills them from the page values in g_settingsPage
 * and packs what they hold into a SettingsControls value for the settings engine. User clicks
 * reach short handlers, and those that act on the typed values first have the engine read the
 * controls. The COM buttons and the receiver list are two views of one choice, so both of their
 * handlers go through ShowReceiverChoice. The lircd socket setting takes its own way: it is read
 * and written under g_libraryLock and applied at once, without Save. The controls have to be
 * created before they are connected or filled, because they are looked up by id in controls_.
 */
#include "gui/pages/settings_page.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <algorithm>
#include <mutex>
#include <shared_mutex>

#include "commands/command_additions.h"
#include "capture/edge_source.h"
#include "core/message_host.h"
#include "core/host.h"
#include "core/library_lock.h"
#include "gui/app/lircd_service.h"
#include "gui/main_window/save_data_files.h"
#include "gui/widgets/colour_label.h"
#include "gui/widgets/dialog_units.h"
#include "gui/widgets/image_button.h"
#include "gui/widgets/page_choice_buttons.h"
#include "gui/widgets/page_frame.h"
#include "parport/parallel_port.h"
#include "recognition/keystroke_commands.h"
#include "settings/settings_file.h"
#include "settings/settings_in_force.h"
#include "settings/settings_reload.h"

namespace {

enum class Kind {
    Frame,
    Radio,
    CheckBox,
    Edit,        // centred
    NumberEdit,  // centred, digits only
    Caption,
    Line,    // a caption the page writes, light red
    Choice,  // a drop-down list
    Button,  // an image button: the text names its images
};

// The id is the key in controls_ and, for the radio buttons, also gives the index within their
// group.
struct PageControl {
    int id;  // -1: a static control nobody asks for
    Kind kind;
    DialogRect place;  // a width and height of 0 keep the control's own size
    const char* text;
};

// The controls in their tab order; frames before what they hold, so that those lie above them.
// The right-hand frames are 6 units wider than the dialog-unit layout gives: "(msec)" ends just
// inside 107 units, and text rendered at 200 % runs wider still.
using Page = CSettingsPage;

// Ids within a radio group run without gaps because the group index is a subtraction: Com3 is
// kCom1 + 2, which gives index 2. The order of the Button entries matters too, since their tool
// tips are handed out by count.
constexpr PageControl kControls[] = {
    {-1, Kind::Frame, {44, 19, 78, 91}, "COM Port"},
    {Page::kCom1, Kind::Radio, {55, 35}, "Com1"},
    {Page::kCom1 + 1, Kind::Radio, {55, 54}, "Com2"},
    {Page::kCom1 + 2, Kind::Radio, {55, 73}, "Com3"},
    {Page::kCom1 + 3, Kind::Radio, {55, 91}, "Com4"},
    {-1, Kind::Frame, {150, 19, 78, 91}, "Signal Detection"},
    {Page::kDcd, Kind::Radio, {162, 38}, "DCD"},
    {Page::kDcd + 1, Kind::Radio, {162, 60}, "DSR"},
    {Page::kDcd + 2, Kind::Radio, {163, 84}, "CTS"},
    {-1, Kind::Frame, {255, 20, 114, 32}, "Parallel Port Address"},
    {Page::kPortAddress, Kind::Edit, {275, 35, 57, 12}, ""},
    {-1, Kind::Caption, {335, 37}, "(Hex)"},
    {-1, Kind::Frame, {256, 55, 113, 32}, "Error Tolerance"},
    {Page::kErrorTolerance, Kind::NumberEdit, {277, 67, 54, 14}, ""},
    {-1, Kind::Caption, {335, 70}, "%"},
    {-1, Kind::Frame, {256, 90, 113, 34}, "Repeat Delay"},
    {Page::kRepeatDelay, Kind::NumberEdit, {277, 102, 54, 14}, ""},
    {-1, Kind::Caption, {336, 104}, "(msec)"},
    {-1, Kind::Frame, {44, 117, 184, 89}, "General Settings"},
    {Page::kAllowSystemKey, Kind::CheckBox, {55, 132}, "Allow To Enter System Key"},
    {Page::kMinimizeToTray, Kind::CheckBox, {55, 150}, "Minimize To System Tray"},
    {Page::kParallelPortAccess, Kind::CheckBox, {55, 168}, "Enable Parallel Port Access"},
    {Page::kTitleClassEditing, Kind::CheckBox, {55, 186}, "Enable Title/Class String Editing"},
    {Page::kExportKeyFile, Kind::Button, {256, 128, 84, 20}, "settings_export_key_file"},
    {Page::kExportDataFile, Kind::Button, {256, 151, 84, 20}, "settings_export_data_file"},
    {-1, Kind::Frame, {256, 174, 113, 32}, "Receiver"},
    {Page::kReceiver, Kind::Choice, {262, 187, 101, 14}, ""},
    {Page::kReceiverProblem, Kind::Line, {44, 209, 318, 11}, ""},
    {Page::kLircdSocket, Kind::CheckBox, {44, 228}, "Serve keys to LIRC programs"},
    {Page::kLircdSocketPath, Kind::Edit, {250, 227, 119, 14}, ""},
    {Page::kSave, Kind::Button, {181, 222, 61, 23}, "settings_save"},
};

// One tip for each Button entry of kControls, in the same order. A button added or moved there
// needs the same change here, or the tips shift and the last index runs past the array.
constexpr const char* kButtonTips[] = {"Export Key File", "Export Data File", "Save"};

// The parent owns the new widget. Edits and drop-down lists ignore the control's text.
QWidget* CreateControl(const PageControl& control, QWidget* parent) {
    switch (control.kind) {
        case Kind::Frame:
            return new PageFrame(control.text, parent);
        case Kind::Radio:
            return new PageRadioButton(control.text, parent);
        case Kind::CheckBox:
            return new PageCheckBox(control.text, parent);
        case Kind::Edit:
        case Kind::NumberEdit: {
            auto* edit = new QLineEdit(parent);
            edit->setAlignment(Qt::AlignCenter);
            // The pattern also accepts an empty box and sets no upper limit, so the reader of the
            // text has to deal with both.
            if (control.kind == Kind::NumberEdit)
                edit->setValidator(
                    new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
            return edit;
        }
        case Kind::Caption:
            return new ColourLabel(control.text, parent);
        case Kind::Line:
            return new ColourLabel(control.text, parent, QColor(255, 170, 160));
        case Kind::Choice:
            return new QComboBox(parent);
        case Kind::Button:
            return new ImageButton(control.text, parent);
    }
    // Reached only by a kind without a case. CreateControls dereferences the result, so a new Kind
    // needs its case above.
    return nullptr;
}

// The COM index of a receiver list item (-1: a device no COM port names).
constexpr int kComIndexRole = Qt::UserRole + 1;

// What a receiver list item is ("kernel infrared receiver"), shown after its path in the open
// list only: the closed box has room for the path alone.
constexpr int kDescriptionRole = Qt::UserRole + 2;

class DescribedItemDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base class fills option->text from the item, so it has to run before the description
        // is appended; run afterwards, it would overwrite it.
        QStyledItemDelegate::initStyleOption(option, index);
        // The first item, "COM port", carries no description and keeps its plain text.
        if (const QString what = index.data(kDescriptionRole).toString(); !what.isEmpty())
            option->text += "   " + what;
    }
};

// Chooses the button of the index in the group; -1 chooses none.
void CheckInGroup(QButtonGroup& group, int index) {
    // No button has the id -1, so that index finds none and falls through to the clearing below.
    if (QAbstractButton* button = group.button(index)) {
        button->setChecked(true);
        return;
    }
    if (QAbstractButton* checked = group.checkedButton()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for that one step and then restored.
        group.setExclusive(false);
        checked->setChecked(false);
        group.setExclusive(true);
    }
}

}  // namespace

CSettingsPage::CSettingsPage(QWidget* parent) : CSkinnedPage(parent) {
    CreateControls();
    ConnectControls();
}

void CSettingsPage::CreateControls() {
    ports_ = new QButtonGroup(this);
    lines_ = new QButtonGroup(this);
    int buttonTip = 0;
    for (const PageControl& control : kControls) {
        QWidget* widget = CreateControl(control, this);
        PlaceControl(*widget, control.place);
        // Static controls stay out of the map; the page still owns them as their parent.
        if (control.id >= 0)
            controls_[control.id] = widget;
        // The group ids start at 0, so Com4 (kCom1 + 3) becomes 3, and checkedId() can be used
        // directly as the port index. The cast holds because these ids are all Radio entries.
        if (control.id >= kCom1 && control.id <= kCom1 + 3)
            ports_->addButton(static_cast<QAbstractButton*>(widget), control.id - kCom1);
        if (control.id >= kDcd && control.id <= kDcd + 2)
            lines_->addButton(static_cast<QAbstractButton*>(widget), control.id - kDcd);
        if (control.kind == Kind::Button)
            widget->setToolTip(kButtonTips[buttonTip++]);
    }
    receivers_ = &ControlAt<QComboBox>(kReceiver);
    receivers_->setItemDelegate(new DescribedItemDelegate(receivers_));
    ControlAt<QLabel>(kReceiverProblem).hide();
    auto& lircdPath = ControlAt<QLineEdit>(kLircdSocketPath);
    // CreateControl centres each edit; this one holds a path and is set back to the left.
    lircdPath.setAlignment(Qt::AlignLeft);
    lircdPath.setPlaceholderText("$XDG_RUNTIME_DIR/lirc/lircd");
}

void CSettingsPage::ConnectControls() {
    auto onClick = [this](int id, auto handler) {
        // The signal clicked comes from a click, not from setChecked, so filling the boxes from
        // the page values does not run these handlers.
        connect(&ControlAt<QAbstractButton>(id), &QAbstractButton::clicked, this, handler);
    };
    onClick(kSave, [this] { OnSave(); });
    onClick(kExportKeyFile, [this] { OnExportKeyFile(); });
    onClick(kExportDataFile, [this] { OnExportDataFile(); });
    onClick(kParallelPortAccess, [this] { OnEnableParallelPortAccess(); });
    onClick(kTitleClassEditing, [this] { OnTitleClassEditing(); });
    onClick(kAllowSystemKey, [](bool ticked) { OnSystemKeyHoldClicked(ticked); });
    // Stored straight into the page value, because ControlValues does not carry this box.
    onClick(kMinimizeToTray, [](bool ticked) { g_settingsPage.m_chkMinimizeToTray = ticked; });
    connect(ports_, &QButtonGroup::idClicked, this, &CSettingsPage::OnComPortChosen);
    // The signal activated reports only a choice by the user. ShowReceiverChoice sets the current
    // index itself and would call back into the handler if a change of index were connected
    // instead.
    connect(receivers_, &QComboBox::activated, this, &CSettingsPage::OnReceiverChosen);
    onClick(kLircdSocket, [this] { OnLircdSocketChanged(); });
    // Fires on Enter or when the box loses focus, so a half-typed path is not applied at each
    // keystroke.
    connect(&ControlAt<QLineEdit>(kLircdSocketPath), &QLineEdit::editingFinished, this,
            &CSettingsPage::OnLircdSocketChanged);
}

void CSettingsPage::ShowStartUp() {
    // The list has to be filled first: ShowMembers selects the configured receiver among its items
    // and cannot select one that is not there yet.
    ListReceivers();
    ShowMembers();
    ApplyTitleClassEditing();
}

SettingsControls CSettingsPage::ControlValues() const {
    auto text = [this](int id) { return ControlAt<QLineEdit>(id).text().toStdString(); };
    auto ticked = [this](int id) { return ControlAt<QAbstractButton>(id).isChecked(); };
    const std::string device = receivers_->currentData().toString().toStdString();
    // The first item has no COM index, and a missing value converts to 0, so it does not count as
    // a device without COM. A device with index -1 passes on its path; one with index 1 passes an
    // empty path, and the checked Com2 button stands for it.
    const bool deviceWithoutCom = receivers_->currentData(kComIndexRole).toInt() < 0;
    // Filled by position, so the order has to match the members of SettingsControls. A group with
    // nothing checked gives -1.
    return {text(kPortAddress),          text(kErrorTolerance),
            ticked(kParallelPortAccess), ticked(kTitleClassEditing),
            ports_->checkedId(),         deviceWithoutCom ? device : std::string(),
            lines_->checkedId(),         text(kRepeatDelay)};
}

void CSettingsPage::ShowMembers() {
    // Comes in the same form that ControlValues returns, which lets ReadFilesAgain compare the two
    // to find edits.
    const SettingsControls shown = SettingsControlsFromPage();
    ControlAt<QLineEdit>(kPortAddress).setText(QString::fromStdString(shown.portAddress));
    ControlAt<QLineEdit>(kErrorTolerance).setText(QString::fromStdString(shown.errorTolerance));
    ControlAt<QLineEdit>(kRepeatDelay).setText(QString::fromStdString(shown.repeatDelay));
    ControlAt<QAbstractButton>(kParallelPortAccess).setChecked(shown.parallelPortAccess);
    ControlAt<QAbstractButton>(kTitleClassEditing).setChecked(shown.titleClassEditing);
    ShowReceiverChoice(shown.portIndex, shown.receiverDevice);
    CheckInGroup(*lines_, shown.signalIndex);
    // Not read by Save, but set directly by the settings reader.
    ControlAt<QAbstractButton>(kMinimizeToTray).setChecked(g_settingsPage.m_chkMinimizeToTray);
    ShowSystemKeyHold();
}

void CSettingsPage::ListReceivers() {
    receivers_->clear();
    // Item 0 stands for the COM buttons and has an empty path; the devices start at item 1, which
    // ShowReceiverChoice relies on.
    receivers_->addItem("COM port", QString());
    receivers_->setItemData(0, "The COM port chosen at the left", Qt::ToolTipRole);
    std::vector<ReceiverDevice> devices;
    if (GetHost().receivers)
        devices = GetHost().receivers->ListReceivers();
    const std::string& configured = g_settingsPage.m_strReceiverDevice;
    // A configured device that is unplugged still gets an item. With /dev/lirc1 configured and
    // only /dev/lirc0 found, /dev/lirc1 is appended with COM index -1; otherwise the list would
    // fall back to "COM port" and Save would lose the configured path.
    if (!configured.empty() && std::none_of(devices.begin(), devices.end(), [&](auto& device) {
            return device.path == configured;
        }))
        devices.push_back({configured, "not present now", -1});
    for (const ReceiverDevice& device : devices) {
        const QString path = QString::fromStdString(device.path);
        const QString what = QString::fromStdString(device.description);
        receivers_->addItem(path, path);
        const int item = receivers_->count() - 1;
        receivers_->setItemData(item, device.comIndex, kComIndexRole);
        receivers_->setItemData(item, what, kDescriptionRole);
        receivers_->setItemData(item, path + ": " + what, Qt::ToolTipRole);
    }
    // The list shows the whole descriptions; the closed box shows what it can.
    receivers_->view()->setMinimumWidth(receivers_->view()->sizeHintForColumn(0) + 24);
}

// Keeps buttons and list in step. A device path clears the COM buttons and selects the item with
// that path. An empty path checks the button of portIndex and selects a device with that COM index
// if one is listed, else item 0.
void CSettingsPage::ShowReceiverChoice(int portIndex, const std::string& device) {
    CheckInGroup(*ports_, device.empty() ? portIndex : -1);
    int item = 0;
    for (int i = 1; i < receivers_->count(); ++i) {
        // The test for portIndex >= 0 keeps "no port" (-1) from matching the devices whose COM
        // index is also -1.
        const bool named =
            device.empty() ? portIndex >= 0 && receivers_->itemData(i, kComIndexRole) == portIndex
                           : receivers_->itemData(i).toString().toStdString() == device;
        if (named)
            item = i;
    }
    receivers_->setCurrentIndex(item);
    receivers_->setToolTip(receivers_->itemData(item, Qt::ToolTipRole).toString());
}

void CSettingsPage::OnReceiverChosen(int item) {
    // Gives 0 for item 0, which has no such data and would look like Com1, so item 0 has to be
    // handled before this value is used.
    const int comIndex = receivers_->itemData(item, kComIndexRole).toInt();
    if (item == 0)  // back to the COM ports: the one chosen before
        return ShowReceiverChoice(std::max(ports_->checkedId(), g_settingsPage.m_nPortIndex), {});
    // A device that a COM port names is handed on as that port, not by its path, so its COM button
    // becomes checked as well.
    if (comIndex >= 0)
        return ShowReceiverChoice(comIndex, {});
    ShowReceiverChoice(-1, receivers_->itemData(item).toString().toStdString());
}

void CSettingsPage::OnComPortChosen(int portIndex) {
    ShowReceiverChoice(portIndex, {});
}

void CSettingsPage::ShowReceiverProblem(const std::string& problem) {
    auto& line = ControlAt<QLabel>(kReceiverProblem);
    const QString text = QString::fromStdString("No receiver: " + problem);
    // Shortened to the line's present width; the tool tip keeps the whole text.
    line.setText(line.fontMetrics().elidedText(text, Qt::ElideRight, line.width()));
    line.setToolTip(text);
    line.setVisible(!problem.empty());
}

std::string CSettingsPage::ReadFilesAgain() {
    // Compared before the files are read, because reading replaces the page values and untouched
    // controls would then look edited.
    const bool edited = !(ControlValues() == SettingsControlsFromPage());
    const bool otherReceiver = ReadSettingsAgain();
    if (!edited)
        ShowMembers();
    std::string note;
    // Each part starts with a semicolon so that the caller can append the result to its own
    // sentence, whether one part, both or none apply.
    if (otherReceiver)
        note += "; the receiver changes at the next start";
    if (edited)
        note += "; the values typed on the Settings page stay";
    return note;
}

void CSettingsPage::ShowSystemKeyHold() {
    ControlAt<QAbstractButton>(kAllowSystemKey).setChecked(g_settingsPage.m_chkAllowSystemKey);
}

void CSettingsPage::OnSave() {
    SaveSettings(ControlValues(), DebugTrigger::Honoured);
}

void CSettingsPage::OnEnableParallelPortAccess() {
    // Puts the typed values into the page values before the test. The callback shows the page
    // values again, so a change made to them by then appears in the controls.
    ReadSettingsControls(ControlValues());
    TestParallelPortAvailability([this] { ShowMembers(); });
}

void CSettingsPage::OnTitleClassEditing() {
    // ApplyTitleClassEditing takes no argument, so the new tick has to reach the page values
    // first.
    ReadSettingsControls(ControlValues());
    ApplyTitleClassEditing();
}

void CSettingsPage::OnExportKeyFile() {
    ExportKeyFileOnRequest(this);
}

void CSettingsPage::OnExportDataFile() {
    SaveDataFilesOnRequest(this, true);
}

void CSettingsPage::showEvent(QShowEvent* event) {
    ShowLircdSocket();
    CSkinnedPage::showEvent(event);
}

void CSettingsPage::ShowLircdSocket() {
    LircdSocketSetting setting;
    {
        // Held only while the setting is copied; the widgets are filled after its release.
        std::shared_lock lock(g_libraryLock);
        setting = LircdSocket();
    }
    ControlAt<QAbstractButton>(kLircdSocket).setChecked(setting.enabled);
    auto& path = ControlAt<QLineEdit>(kLircdSocketPath);
    path.setText(QString::fromStdString(setting.path));
    const LircdService* service = ProgramLircdService();
    QString state = "Not served";
    // A path in the service means it is serving and takes precedence over a problem. Without a
    // service, or with neither text, the state stays "Not served".
    if (service && !service->Path().empty())
        state = QString::fromStdString("Served on " + service->Path());
    else if (service && !service->Problem().empty())
        state = QString::fromStdString("Not served: " + service->Problem());
    path.setToolTip("The socket of lircd's protocol that irw, irexec and Kodi read (" + state +
                    ")");
}

void CSettingsPage::OnLircdSocketChanged() {
    const std::string path = ControlAt<QLineEdit>(kLircdSocketPath).text().trimmed().toStdString();
    // An empty path is allowed and means the default. A relative one such as lirc/lircd is refused
    // before anything is stored.
    if (!path.empty() && !path.starts_with('/')) {
        ShowMessage(
            "The socket's path must be absolute, such as /run/user/1000/lirc/lircd; "
            "empty is $XDG_RUNTIME_DIR/lirc/lircd",
            MessageButtons::Ok, MessageIcon::Warning);
        // Puts the setting in force back into both controls, dropping the refused text and a tick
        // that was not applied.
        return ShowLircdSocket();
    }
    const LircdSocketSetting setting{ControlAt<QAbstractButton>(kLircdSocket).isChecked(), path};
    {
        // Exclusive because the setting is written. The block ends before ShowLircdSocket, which
        // takes the same lock; a thread still holding it here would deadlock with itself.
        std::unique_lock lock(g_libraryLock);
        SetLircdSocket(setting);
    }
    // Applied before the controls are shown again, so that the tool tip tells the outcome of the
    // new setting.
    if (LircdService* service = ProgramLircdService())
        service->Apply(setting);
    ShowLircdSocket();
}
