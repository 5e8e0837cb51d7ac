#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "commands/entry_editing.h"
#include "platform/window_at_point.h"
#include "platform/window_list.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TargetPickerButton;

// "Target Window Settings": the title and class of the window a command's keys go to, which of
// the two the look-up matches, and the TARGET icon that fills both when dragged onto a window.
// It shows the Configure page's values and stores them back: OK stores the fields and boxes
// before checking them, so a refused OK keeps what it stored; a matcher ticked whose field is
// empty is refused (a window picked without a class leaves its Class field empty). The Title and
// Class fields cannot be typed into unless "Enable Title/Class String Editing" is on; dragging the
// TARGET icon fills them all the same. On Qt's Wayland platform, where the drag cannot see other
// windows, the TARGET icon offers the windows the window backend lists instead, or says that the
// session shows none.
class CTargetWindowDialog : public QDialog {
    Q_OBJECT
  public:
    // The window under the pointer at the end of a drag; nothing when there is none.
    using WindowPicker = std::function<std::optional<PointedWindow>()>;

    CTargetWindowDialog(TargetWindowValues& values, bool readOnly, QWidget* parent = nullptr);

    // Replaces the X server look-up (tests on a display without one).
    void SetWindowPicker(WindowPicker picker);
    // Where the windows come from when they are chosen from a list; null: the session shows none.
    void SetWindowLister(WindowLister* lister) { lister_ = lister; }
    // Whether the TARGET icon offers a list instead of the drag (on by default on Wayland).
    void SetPickFromList(bool fromList);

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
    void OnListRequested();
    void ShowPickedWindow(const std::string& title, const std::string& windowClass);
    void StoreValues();

    TargetWindowValues& values_;
    bool readOnly_;
    WindowPicker pickWindow_;
    WindowLister* lister_ = nullptr;
    TargetPickerButton* target_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLineEdit* class_ = nullptr;
    QCheckBox* matchByTitle_ = nullptr;
    QCheckBox* matchByClass_ = nullptr;
    QLabel* pickHint_[2] = {};  // the two lines that say how to pick a window
    // The texts shown at opening or stored since: a field left as it was keeps its stored bytes.
    QString shownTitle_;
    QString shownClass_;
};
