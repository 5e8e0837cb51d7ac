/*
 * Edits the title, class and match settings that identify a target window, directly in the
 * TargetWindowValues the caller passes in. The controls are built from one table, and the ids in
 * it tell BuildControls which widgets to keep or connect. A window picked by dragging or from a
 * list only fills the two text fields; accept() moves the fields into the values, checks them and
 * closes the dialog if they pass.
 */
#include "gui/dialogs/target_window_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/message_host.h"
#include "gui/widgets/dialog_units.h"
#include "gui/widgets/popup_menu.h"
#include "gui/widgets/target_picker_button.h"

namespace {

// Decides which widget class MakeControl creates. BuildControls casts by id, so a table row's kind
// must fit the cast made for its id.
enum class Kind { Label, Frame, Edit, CheckBox, Button, Target };

struct ControlPlace {
    int id;  // 0 for captions and frames, below 0 for captions that change
    Kind kind;
    const char* caption;
    DialogRect rect;
};

constexpr int kTarget = 1, kTitle = 2, kClass = 3, kMatchByTitle = 4, kMatchByClass = 5, kOk = 6,
              kCancel = 7, kPickHint1 = -1, kPickHint2 = -2;

// The two lines of INFO that say how to pick a window: by the drag, or from a list.
constexpr const char* kDragHint[2] = {"1) Drag and drop right hand side \"TARGET\"",
                                      " icon over target window."};
constexpr const char* kListHint[2] = {"1) Click right hand side \"TARGET\" icon and",
                                      " choose the target window."};
constexpr char kNoWindowList[] =
    "This session does not show its windows to other programs: type the title and class "
    "(\"Enable Title/Class String Editing\" on the Settings page)";

// In dialog units, like the table below; DialogRectToPixels converts it for the fixed window size.
constexpr DialogRect kDialogSize{0, 0, 220, 164};

// In the order they are made: a frame lies under the controls inside it.
constexpr ControlPlace kControls[] = {
    {0, Kind::Label, "Title", {10, 14, 28, 9}},
    {kTitle, Kind::Edit, "", {40, 11, 132, 14}},
    {0, Kind::Label, "Class", {10, 34, 28, 9}},
    {kClass, Kind::Edit, "", {40, 31, 132, 14}},
    {kTarget, Kind::Target, "", {183, 18, 0, 0}},
    {0, Kind::Frame, "Matcher", {8, 52, 204, 30}},
    {kMatchByTitle, Kind::CheckBox, "Match By Title", {20, 65, 84, 10}},
    {kMatchByClass, Kind::CheckBox, "Match By Class", {112, 65, 84, 10}},
    {0, Kind::Frame, "INFO", {8, 86, 204, 52}},
    {kPickHint1, Kind::Label, kDragHint[0], {16, 97, 190, 9}},
    {kPickHint2, Kind::Label, kDragHint[1], {16, 106, 190, 9}},
    {0, Kind::Label, "2) Matcher settings are used to find specific", {16, 115, 190, 9}},
    {0, Kind::Label, "target window.", {16, 124, 190, 9}},
    {kOk, Kind::Button, "OK", {104, 144, 50, 14}},
    {kCancel, Kind::Button, "Cancel", {162, 144, 50, 14}},
};

QWidget* MakeControl(const ControlPlace& place, QWidget* parent) {
    switch (place.kind) {
        case Kind::Label:
            return new QLabel(place.caption, parent);
        case Kind::Frame: {
            auto* frame = new QGroupBox(place.caption, parent);
            // A light line with the caption on it reads on the dark page colour.
            frame->setStyleSheet(
                "QGroupBox { border: 1px solid rgba(255, 255, 255, 110); border-radius: 3px;"
                " margin-top: 6px; }"
                "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }");
            return frame;
        }
        case Kind::Edit:
            return new QLineEdit(parent);
        case Kind::CheckBox:
            return new QCheckBox(place.caption, parent);
        case Kind::Button:
            return new QPushButton(place.caption, parent);
        case Kind::Target:
            return new TargetPickerButton(parent);
    }
    // Reached only by a value outside the enum, since each Kind returns above.
    return nullptr;
}

// A field that cannot be typed into looks greyed, as read-only edit boxes do.
void SetFieldReadOnly(QLineEdit& field, bool readOnly) {
    field.setReadOnly(readOnly);
    QPalette palette = field.palette();
    palette.setColor(QPalette::Base, readOnly ? QColor(224, 226, 232) : QColor(Qt::white));
    field.setPalette(palette);
}

// Offers the windows in a pop-up menu below the anchor, "Title  [class]" each.
std::optional<ListedWindow> ChooseFromMenu(QWidget& anchor,
                                           const std::vector<ListedWindow>& windows) {
    PopupMenu menu(&anchor);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const ListedWindow& window = windows[i];
        // A window with neither title nor class would give an empty entry and nothing to match by.
        if (window.title.empty() && window.windowClass.empty())
            continue;
        QAction* action = menu.addAction(QString("%1  [%2]")
                                             .arg(QString::fromStdString(window.title),
                                                  QString::fromStdString(window.windowClass)));
        // The index into windows is kept because skipped windows shift the menu: if the second of
        // three is left out, the third becomes the second entry but still carries index 2.
        action->setData(qulonglong(i));
    }
    // The placeholder is disabled and carries no data, so it cannot be mistaken for window 0.
    if (menu.isEmpty())
        menu.addAction("No windows are open")->setEnabled(false);
    QAction* chosen = menu.exec(anchor.mapToGlobal(QPoint(0, anchor.height())));
    // The action is null when the menu was dismissed.
    if (!chosen || !chosen->data().isValid())
        return std::nullopt;
    return windows[chosen->data().toULongLong()];
}

// Stores the field's text unless it is still the text last shown or stored, whose bytes are
// kept as they are.
void StoreText(const QLineEdit& field, QString& shown, std::string& stored) {
    // Converting to QString and back can change bytes that are not valid UTF-8: a lone 0xE9 would
    // return as the three bytes of the replacement character. An untouched field therefore leaves
    // stored alone.
    if (field.text() != shown) {
        stored = field.text().toStdString();
        // Remembers what was stored, so that a later OK after a refused one compares with the
        // newest text.
        shown = field.text();
    }
}

}  // namespace

// The order matters: BuildControls creates the widgets that OnInitDialog fills and SetPickFromList
// changes. values is held by reference and must outlive the dialog.
CTargetWindowDialog::CTargetWindowDialog(TargetWindowValues& values, bool readOnly, QWidget* parent)
    : QDialog(parent), values_(values), readOnly_(readOnly), pickWindow_(WindowUnderPointer) {
    setWindowTitle("Target Window Settings");
    setModal(true);
    BuildControls();
    OnInitDialog();
    SetPickFromList(QGuiApplication::platformName().startsWith("wayland"));
}

// Replaces WindowUnderPointer, the default, as the source of the window that OnTargetDropped
// reads.
void CTargetWindowDialog::SetWindowPicker(WindowPicker picker) {
    pickWindow_ = std::move(picker);
}

// Switches the target button and the two hint lines together, so the instructions fit what the
// button does. The constructor chooses the list on Wayland and the drag elsewhere.
void CTargetWindowDialog::SetPickFromList(bool fromList) {
    target_->SetOffersList(fromList);
    for (int line = 0; line < 2; ++line)
        pickHint_[line]->setText(fromList ? kListHint[line] : kDragHint[line]);
}

void CTargetWindowDialog::BuildControls() {
    setFixedSize(DialogRectToPixels(kDialogSize).size());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(84, 89, 115));
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    // Widgets made later lie above their earlier siblings, so the table order keeps each frame
    // beneath its controls.
    for (const ControlPlace& place : kControls) {
        QWidget* control = MakeControl(place, this);
        PlaceControl(*control, place.rect);
        switch (place.id) {
            case kTarget:
                target_ = static_cast<TargetPickerButton*>(control);
                break;
            case kTitle:
                title_ = static_cast<QLineEdit*>(control);
                break;
            case kClass:
                class_ = static_cast<QLineEdit*>(control);
                break;
            case kMatchByTitle:
                matchByTitle_ = static_cast<QCheckBox*>(control);
                break;
            case kMatchByClass:
                matchByClass_ = static_cast<QCheckBox*>(control);
                break;
            case kOk: {
                auto* ok = static_cast<QPushButton*>(control);
                // Return in the dialog presses OK.
                ok->setDefault(true);
                connect(ok, &QPushButton::clicked, this, &CTargetWindowDialog::accept);
                break;
            }
            case kPickHint1:
            case kPickHint2:
                // kPickHint1 goes to slot 0 and kPickHint2 to slot 1, the order in which
                // SetPickFromList numbers the lines.
                pickHint_[place.id == kPickHint1 ? 0 : 1] = static_cast<QLabel*>(control);
                break;
            case kCancel:
                connect(static_cast<QPushButton*>(control), &QPushButton::clicked, this,
                        &CTargetWindowDialog::reject);
                break;
        }
    }
    // Connected after the loop, because target_ is set only when its table row has been handled.
    connect(target_, &TargetPickerButton::Dropped, this, &CTargetWindowDialog::OnTargetDropped);
    connect(target_, &TargetPickerButton::ListRequested, this,
            &CTargetWindowDialog::OnListRequested);
}

void CTargetWindowDialog::OnInitDialog() {
    SetFieldReadOnly(*title_, readOnly_);
    SetFieldReadOnly(*class_, readOnly_);
    // Kept as the reference for StoreText, which writes a field back only if its text differs from
    // this.
    shownTitle_ = QString::fromStdString(values_.title);
    shownClass_ = QString::fromStdString(values_.windowClass);
    title_->setText(shownTitle_);
    class_->setText(shownClass_);
    matchByTitle_->setChecked(values_.matchByTitle);
    matchByClass_->setChecked(values_.matchByClass);
}

// A drop where no window is found reports it and leaves both fields as they were.
void CTargetWindowDialog::OnTargetDropped() {
    std::optional<PointedWindow> window = pickWindow_();
    if (!window) {
        ShowMessage("target window null");
        return;
    }
    ShowPickedWindow(window->title, window->windowClass);
}

void CTargetWindowDialog::OnListRequested() {
    // A missing lister and a lister that returns nothing are treated alike: the user is told to
    // type the values. An empty list is different and still opens the menu, with its placeholder.
    std::optional<std::vector<ListedWindow>> windows =
        lister_ ? lister_->ListWindows() : std::nullopt;
    if (!windows) {
        ShowMessage(kNoWindowList);
        return;
    }
    if (std::optional<ListedWindow> window = ChooseFromMenu(*target_, *windows))
        ShowPickedWindow(window->title, window->windowClass);
}

void CTargetWindowDialog::ShowPickedWindow(const std::string& title,
                                           const std::string& windowClass) {
    // setText works on read-only fields too, so picking a window is possible while typing is not.
    // shownTitle_ and shownClass_ stay unchanged, which lets StoreText notice the new text.
    title_->setText(QString::fromStdString(title));
    class_->setText(QString::fromStdString(windowClass));
}

void CTargetWindowDialog::StoreValues() {
    StoreText(*title_, shownTitle_, values_.title);
    StoreText(*class_, shownClass_, values_.windowClass);
    values_.matchByClass = matchByClass_->isChecked();
    values_.matchByTitle = matchByTitle_->isChecked();
}

// The checks read values_, so the fields are stored first. A target needs a title or a class and
// at least one matcher, and must then pass TargetWindowProblem, where an empty string means no
// objection. The first failed check shows its message and keeps the dialog open.
void CTargetWindowDialog::accept() {
    StoreValues();
    if (values_.title.empty() && values_.windowClass.empty()) {
        ShowMessage("ERROR : No target window specified");
        return;
    }
    if (!values_.matchByTitle && !values_.matchByClass) {
        ShowMessage("ERROR : No matcher selected ");
        return;
    }
    if (std::string problem = TargetWindowProblem(values_); !problem.empty()) {
        ShowMessage(problem);
        return;
    }
    QDialog::accept();
}
