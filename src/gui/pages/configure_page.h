#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "commands/command_table_views.h"
#include "commands/entry_editing.h"
#include "gui/pages/skinned_page.h"

class CKeyComboEdit;
class ColourLabel;
class ImageButton;
class ImageComboBox;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

class WindowLister;

// Page 0: the command table as a tree (ROOT, the groups, their entries), the fields of an entry
// with Add (which replaces an entry of the same name, after asking), Delete of the selected entry
// (after asking; no entry is selected afterwards), and the Entry Info box of the selected entry.
// Selecting an entry fills every field with it, so it can be changed and added again.
// The page is the tree's share of the command table views; Add and Delete read the fields and
// call the engine, whose reports come back here through the views.
class CConfigurePage : public CSkinnedPage, public CommandTableViews {
    Q_OBJECT
  public:
    // Runs the Target Window Settings dialog on the values; true when it was closed with OK.
    using TargetDialogRunner = std::function<bool(TargetWindowValues& values, bool readOnly)>;
    // Asks for what to launch: one of the installed applications (where the system lists them)
    // or any file; nothing when the user cancelled.
    using FileChooser = std::function<std::optional<QString>()>;

    explicit CConfigurePage(QWidget* parent = nullptr);
    void OnInitDialog() override;
    void OnEnterKey() override;

    // Where the Target Window Settings dialog lists windows to choose from (Wayland).
    void SetWindowLister(WindowLister* lister) { windowLister_ = lister; }
    // Why groups cannot follow the window in front in this session; empty when they can.
    void SetFrontWindowProblem(const std::string& problem);

    // Replace the dialogs (tests).
    void SetTargetDialogRunner(TargetDialogRunner runner) { runTargetDialog_ = std::move(runner); }
    void SetFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

    void OnAdd();
    void OnDelete();
    void OnSettings();
    void OnBrowse();
    // The group's Window button: the window the selected group follows, in the Target Window
    // Settings dialog.
    void OnGroupWindow();

    // The command table views: the tree.
    void AppendGroup(const std::string& groupName) override;
    void AppendEntry(const std::string& entryName) override;
    void AppendPortMapping(int, int, const CommandEntry&) override {}
    void AppendEntryToGroup(int group, const std::string& entryName) override;
    void RemoveEntry(int group, const std::string& entryName) override;
    void RemoveGroup(int group) override;

    QTreeWidget& Tree() { return *tree_; }
    QTreeWidgetItem& RootItem() { return *root_; }
    QLineEdit& GroupNameEdit() { return *groupName_; }
    QPushButton& GroupWindowButton() { return *groupWindow_; }
    QLineEdit& EntryNameEdit() { return *entryName_; }
    ImageComboBox& KeySelector() { return *keySelector_; }
    CKeyComboEdit& CommandEdit() { return *command_; }
    QRadioButton& TopWindowButton() { return *topWindow_; }
    QRadioButton& TargetWindowButton() { return *targetWindow_; }
    QRadioButton& LaunchButton() { return *launch_; }
    QRadioButton& SelectGroupButton() { return *selectGroup_; }
    QComboBox& GroupChoice() { return *groupChoice_; }
    QPushButton& SettingsButton() { return *settings_; }
    QLineEdit& PathEdit() { return *path_; }
    QPushButton& BrowseButton() { return *browse_; }
    QCheckBox& RepeatDelayBox() { return *repeatDelay_; }
    ImageButton& AddButton() { return *add_; }
    ImageButton& DeleteButton() { return *delete_; }
    TargetWindowValues& TargetValues() { return targetValues_; }

    // The Entry Info box: entry name, group name, key name, command, window, info.
    QStringList EntryInfoTexts() const;

  signals:
    // An entry was added: the Shift that "Allow To Enter System Key" holds is let go.
    void EntryAdded();

  private:
    void CreateControls();
    void PlaceControls();
    void OnActionClicked();
    void OnSelectionChanged();
    // The selected entry item's entry, copied, and where it is; none for ROOT, a group item or
    // an item whose entry is not found.
    std::optional<ShownEntry> SelectedEntry(CommandEntry& entry) const;
    // Every field of the page from the entry, as Add would take it back.
    void ShowEntryFields(const CommandEntry& entry, int key);
    void ShowEntryInfo(const CommandEntry* entry);
    // The slot of the group's entry whose name reads as the text (g_libraryLock held shared).
    std::optional<int> FindEntryShownAs(int group, const QString& text) const;
    QTreeWidgetItem* GroupItem(int group) const;
    // The group of the tree's selected item; none for ROOT or nothing selected.
    std::optional<int> SelectedGroup() const;
    void ShowGroupWindow();
    // The group choice lists the groups there are now.
    void ListGroupChoices();
    // What the group choice selects; none, after telling the user, for a name that cannot be
    // kept in the data files.
    std::optional<GroupAction> ChosenGroupAction() const;
    QIcon TreeImage(int image) const;

    std::vector<QPixmap> treeImages_;  // entry, group, ROOT
    QTreeWidget* tree_ = nullptr;
    QTreeWidgetItem* root_ = nullptr;
    QLineEdit* groupName_ = nullptr;
    QPushButton* groupWindow_ = nullptr;
    std::string frontWindowProblem_;
    QLineEdit* entryName_ = nullptr;
    ImageComboBox* keySelector_ = nullptr;
    CKeyComboEdit* command_ = nullptr;
    QRadioButton* topWindow_ = nullptr;
    QRadioButton* targetWindow_ = nullptr;
    QRadioButton* launch_ = nullptr;
    QRadioButton* selectGroup_ = nullptr;
    // "Next Group", "Previous Group", then the groups; a group's name may also be typed.
    QComboBox* groupChoice_ = nullptr;
    QPushButton* settings_ = nullptr;
    QLineEdit* path_ = nullptr;
    QPushButton* browse_ = nullptr;
    QCheckBox* repeatDelay_ = nullptr;
    ImageButton* add_ = nullptr;
    ImageButton* delete_ = nullptr;
    ColourLabel* infoEntryName_ = nullptr;
    ColourLabel* infoGroupName_ = nullptr;
    ColourLabel* infoKeyName_ = nullptr;
    QLineEdit* infoCommand_ = nullptr;
    ColourLabel* infoWindow_ = nullptr;
    QLineEdit* infoInfo_ = nullptr;

    // The Target Window Settings values live as long as the page.
    TargetWindowValues targetValues_;
    // The entry last shown in the Entry Info box.
    std::optional<ShownEntry> shownEntry_;
    TargetDialogRunner runTargetDialog_;
    FileChooser chooseFile_;
    WindowLister* windowLister_ = nullptr;
};
