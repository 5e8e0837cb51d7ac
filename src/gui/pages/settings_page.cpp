#include "gui/pages/settings_page.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "capture/edge_capture.h"
#include "core/program_state.h"
#include "gui/main_window/save_data_files.h"
#include "gui/widgets/colour_label.h"
#include "gui/widgets/dialog_units.h"
#include "gui/widgets/image_button.h"
#include "gui/widgets/page_choice_buttons.h"
#include "gui/widgets/page_frame.h"
#include "parport/parallel_port.h"
#include "recognition/keystroke_commands.h"
#include "settings/settings_file.h"

namespace {

enum class Kind {
    Frame,
    Radio,
    CheckBox,
    Edit,        // centred
    NumberEdit,  // centred, digits only
    Caption,
    Button,  // an image button: the text names its images
};

struct PageControl {
    int id;  // -1: a static control nobody asks for
    Kind kind;
    DialogRect place;  // a width and height of 0 keep the control's own size
    const char* text;
};

// The controls in their tab order; frames before what they hold, so that those lie above them.
using Page = CSettingsPage;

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
    {-1, Kind::Frame, {255, 20, 107, 32}, "Parallel Port Address"},
    {Page::kPortAddress, Kind::Edit, {275, 35, 57, 12}, ""},
    {-1, Kind::Caption, {335, 37}, "(Hex)"},
    {-1, Kind::Frame, {256, 55, 107, 32}, "Error Tolerance"},
    {Page::kErrorTolerance, Kind::NumberEdit, {277, 67, 54, 14}, ""},
    {-1, Kind::Caption, {335, 70}, "%"},
    {-1, Kind::Frame, {256, 90, 107, 34}, "Repeat Delay"},
    {Page::kRepeatDelay, Kind::NumberEdit, {277, 102, 54, 14}, ""},
    {-1, Kind::Caption, {336, 104}, "(msec)"},
    {-1, Kind::Frame, {44, 117, 184, 89}, "General Settings"},
    {Page::kAllowSystemKey, Kind::CheckBox, {55, 132}, "Allow To Enter System Key"},
    {Page::kMinimizeToTray, Kind::CheckBox, {55, 150}, "Minimize To System Tray"},
    {Page::kParallelPortAccess, Kind::CheckBox, {55, 168}, "Enable Parallel Port Access"},
    {Page::kTitleClassEditing, Kind::CheckBox, {55, 186}, "Enable Title/Class String Editing"},
    {Page::kExportKeyFile, Kind::Button, {256, 132, 84, 20}, "settings_export_key_file"},
    {Page::kExportDataFile, Kind::Button, {256, 160, 84, 20}, "settings_export_data_file"},
    {Page::kSave, Kind::Button, {181, 222, 61, 23}, "settings_save"},
};

constexpr const char* kButtonTips[] = {"Export Key File", "Export Data File", "Save"};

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
            if (control.kind == Kind::NumberEdit)
                edit->setValidator(
                    new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
            return edit;
        }
        case Kind::Caption:
            return new ColourLabel(control.text, parent);
        case Kind::Button:
            return new ImageButton(control.text, parent);
    }
    return nullptr;
}

// Chooses the button of the index in the group; -1 chooses none.
void CheckInGroup(QButtonGroup& group, int index) {
    if (QAbstractButton* button = group.button(index)) {
        button->setChecked(true);
        return;
    }
    if (QAbstractButton* checked = group.checkedButton()) {
        group.setExclusive(false);
        checked->setChecked(false);
        group.setExclusive(true);
    }
}

}  // namespace

CSettingsPage::CSettingsPage(std::optional<std::string> receiverOverride, QWidget* parent)
    : CSkinnedPage(parent), receiverOverride_(std::move(receiverOverride)) {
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
        if (control.id >= 0)
            controls_[control.id] = widget;
        if (control.id >= kCom1 && control.id <= kCom1 + 3)
            ports_->addButton(static_cast<QAbstractButton*>(widget), control.id - kCom1);
        if (control.id >= kDcd && control.id <= kDcd + 2)
            lines_->addButton(static_cast<QAbstractButton*>(widget), control.id - kDcd);
        if (control.kind == Kind::Button)
            widget->setToolTip(kButtonTips[buttonTip++]);
    }
}

void CSettingsPage::ConnectControls() {
    auto onClick = [this](int id, auto handler) {
        connect(&ControlAt<QAbstractButton>(id), &QAbstractButton::clicked, this, handler);
    };
    onClick(kSave, [this] { OnSave(); });
    onClick(kExportKeyFile, [this] { OnExportKeyFile(); });
    onClick(kExportDataFile, [this] { OnExportDataFile(); });
    onClick(kParallelPortAccess, [this] { OnEnableParallelPortAccess(); });
    onClick(kTitleClassEditing, [this] { OnTitleClassEditing(); });
    onClick(kAllowSystemKey, [](bool ticked) { OnSystemKeyHoldClicked(ticked); });
    onClick(kMinimizeToTray, [](bool ticked) { g_settingsPage.m_chkMinimizeToTray = ticked; });
}

void CSettingsPage::OnInitDialog() {
    InitSettingsPageValues();
    ShowMembers();
    ReadSettingsFile();
    OpenCapturePort(receiverOverride_.value_or(g_strPortName));
    ShowMembers();
    ApplyTitleClassEditing();
}

SettingsControls CSettingsPage::ControlValues() const {
    auto text = [this](int id) { return ControlAt<QLineEdit>(id).text().toStdString(); };
    auto ticked = [this](int id) { return ControlAt<QAbstractButton>(id).isChecked(); };
    return {text(kPortAddress),         text(kErrorTolerance), ticked(kParallelPortAccess),
            ticked(kTitleClassEditing), ports_->checkedId(),   lines_->checkedId(),
            text(kRepeatDelay)};
}

void CSettingsPage::ShowMembers() {
    const SettingsControls shown = SettingsControlsFromPage();
    ControlAt<QLineEdit>(kPortAddress).setText(QString::fromStdString(shown.portAddress));
    ControlAt<QLineEdit>(kErrorTolerance).setText(QString::fromStdString(shown.errorTolerance));
    ControlAt<QLineEdit>(kRepeatDelay).setText(QString::fromStdString(shown.repeatDelay));
    ControlAt<QAbstractButton>(kParallelPortAccess).setChecked(shown.parallelPortAccess);
    ControlAt<QAbstractButton>(kTitleClassEditing).setChecked(shown.titleClassEditing);
    CheckInGroup(*ports_, shown.portIndex);
    CheckInGroup(*lines_, shown.signalIndex);
    // Not exchanged, but set directly by the settings reader.
    ControlAt<QAbstractButton>(kMinimizeToTray).setChecked(g_settingsPage.m_chkMinimizeToTray);
    ShowSystemKeyHold();
}

void CSettingsPage::ShowSystemKeyHold() {
    ControlAt<QAbstractButton>(kAllowSystemKey).setChecked(g_settingsPage.m_chkAllowSystemKey);
}

void CSettingsPage::OnSave() {
    SaveSettings(ControlValues(), DebugTrigger::Honoured);
}

void CSettingsPage::OnEnableParallelPortAccess() {
    ReadSettingsControls(ControlValues());
    TestParallelPortAvailability([this] { ShowMembers(); });
}

void CSettingsPage::OnTitleClassEditing() {
    ReadSettingsControls(ControlValues());
    ApplyTitleClassEditing();
}

void CSettingsPage::OnExportKeyFile() {
    ExportKeyFileOnRequest(this);
}

void CSettingsPage::OnExportDataFile() {
    SaveDataFilesOnRequest(this, true);
}
