#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "platform/linux/x11/x11_window_at_point.h"

class QCheckBox;
class QLineEdit;
class TargetPickerButton;

// The target window of a "Command to Specific Window" entry, as the Configure page keeps it for
// the program's lifetime: the dialog shows these values and stores them back on OK.
struct TargetWindowValues {
    std::string title;
    std::string windowClass;
    int matchByTitle = 0;
    int matchByClass = 0;
    // The Title and Class fields cannot be typed into: "Enable Title/Class String Editing" is
    // off. Dragging the TARGET icon fills them all the same.
    int readOnly = 1;
};

// "Target Window Settings": the title and class of the window a command's keys go to, which of
// the two the look-up matches, and the TARGET icon that fills both when dragged onto a window.
// OK stores the fields and boxes before checking them, so a refused OK keeps what it stored.
class CTargetWindowDialog : public QDialog {
    Q_OBJECT
  public:
    // The window under the pointer at the end of a drag; nothing when there is none.
    using WindowPicker = std::function<std::optional<PointedWindow>()>;

    CTargetWindowDialog(TargetWindowValues& values, QWidget* parent = nullptr);

    // Replaces the X server look-up (tests on a display without one).
    void SetWindowPicker(WindowPicker picker);

    QLineEdit& TitleEdit() const { return *title_; }
    QLineEdit& ClassEdit() const { return *class_; }
    QCheckBox& MatchByTitleBox() const { return *matchByTitle_; }
    QCheckBox& MatchByClassBox() const { return *matchByClass_; }
    TargetPickerButton& TargetButton() const { return *target_; }

  public slots:
    void accept() override;

  private:
    void BuildControls();
    void OnInitDialog();
    void OnTargetDropped();
    void StoreValues();

    TargetWindowValues& values_;
    WindowPicker pickWindow_;
    TargetPickerButton* target_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLineEdit* class_ = nullptr;
    QCheckBox* matchByTitle_ = nullptr;
    QCheckBox* matchByClass_ = nullptr;
    // The texts shown at opening or stored since: a field left as it was keeps its stored bytes.
    QString shownTitle_;
    QString shownClass_;
};
