#include "gui/pages/configure_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <mutex>
#include <shared_mutex>

#include "commands/command_additions.h"
#include "commands/command_entry.h"
#include "commands/command_groups.h"
#include "commands/command_table.h"
#include "core/library_lock.h"
#include "core/message_host.h"
#include "core/text_rules.h"
#include "gui/app/file_text.h"
#include "gui/app/resources.h"
#include "gui/dialogs/application_chooser_dialog.h"
#include "gui/dialogs/target_window_dialog.h"
#include "gui/pages/page_look.h"
#include "gui/pages/page_places.h"
#include "gui/widgets/caption_frame.h"
#include "gui/widgets/colour_label.h"
#include "gui/widgets/dialog_units.h"
#include "gui/widgets/image_button.h"
#include "gui/widgets/image_combo_box.h"
#include "gui/widgets/key_combo_edit.h"
#include "keys/key_library.h"
#include "platform/installed_applications.h"
#include "settings/settings_in_force.h"

namespace {

// Images of images/group_items.png.
constexpr int kEntryImage = 0;
constexpr int kGroupImage = 1;
constexpr int kRootImage = 2;

// The group choice's first two items, before the groups.
const QString kNextGroupChoice = "Next Group";
const QString kPreviousGroupChoice = "Previous Group";

// The Target Window Settings dialog's title and class fields can be typed into only while the
// Settings page allows it.
bool TargetFieldsReadOnly() {
    return !g_settingsPage.m_bTitleClassEditing;
}

// Strips plain spaces only, unlike QString::trimmed, which also takes tabs and line ends. For "  a
// b " begin stops at 2 and end at 5, so mid(2, 3) gives "a b"; a text of spaces alone ends with
// begin equal to end and gives an empty string.
QString Trimmed(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    return text.mid(begin, end - begin);
}

// Any kind other than the two named ones reads as the top window, so an unexpected value still
// gets a text.
QString WindowText(std::uint32_t actionKind) {
    switch (actionKind) {
        case SpecificWindow:
            return "Specific Window";
        case LaunchApplication:
            return "Launch Application";
        default:
            return "Top Window";
    }
}

// "Title Movie", "Class mpv", "Title Movie + Class mpv": what a target window entry matches.
QString InfoText(const CommandEntry& entry) {
    if (entry.actionKind == LaunchApplication)
        return QString::fromStdString(entry.applicationPath);
    if (entry.actionKind != SpecificWindow)
        return {};
    QStringList matched;
    if (entry.matchByTitle)
        matched << "Title " + FromFileText(entry.targetTitle);
    if (entry.matchByClass)
        matched << "Class " + FromFileText(entry.targetClass);
    return matched.join(" + ");
}

std::optional<QString> ChooseAnyFile(QWidget* parent) {
    // Programs on Linux have no extension: the filter's name is shown, every file matches.
    QString path = QFileDialog::getOpenFileName(parent, QString(), QString(), "All File (*.*) (*)",
                                                nullptr, QFileDialog::HideNameFilterDetails);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

bool IsEntryItem(const QTreeWidgetItem& item) {
    return item.parent() && item.parent()->parent();
}

// The groups' names as the data files keep them.
std::vector<std::string> GroupNames() {
    std::shared_lock lock(g_libraryLock);
    std::vector<std::string> names;
    for (int group = 0; group < GroupCount(); ++group)
        names.push_back(GroupName(group));
    return names;
}

}  // namespace

CConfigurePage::CConfigurePage(QWidget* parent) : CSkinnedPage(parent) {
    CreateControls();
    PlaceControls();
    runTargetDialog_ = [this](TargetWindowValues& values, bool readOnly) {
        CTargetWindowDialog dialog(values, readOnly, this);
        dialog.SetWindowLister(windowLister_);
        return dialog.exec() == QDialog::Accepted;
    };
    chooseFile_ = [this]() -> std::optional<QString> {
        const std::vector<InstalledApplication> applications = ListInstalledApplications();
        if (applications.empty())
            return ChooseAnyFile(this);
        ApplicationChooserDialog dialog(
            applications, [this] { return ChooseAnyFile(this); }, this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.Chosen();
    };
}

void CConfigurePage::CreateControls() {
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setIconSize(QSize(16, 16));
    root_ = new QTreeWidgetItem(tree_, QStringList("ROOT"));
    groupName_ = new QLineEdit(this);
    groupWindow_ = new QPushButton("Window", this);
    entryName_ = new QLineEdit(this);
    keySelector_ = new ImageComboBox(this);
    command_ = new CKeyComboEdit(this);
    topWindow_ = new QRadioButton("Command to Top Window", this);
    targetWindow_ = new QRadioButton("Command to Target Window", this);
    settings_ = new QPushButton("Settings", this);
    launch_ = new QRadioButton("Launch An Application", this);
    selectGroup_ = new QRadioButton("Select Group", this);
    groupChoice_ = new QComboBox(this);
    groupChoice_->setEditable(true);
    groupChoice_->setToolTip(
        "The group a press makes active: the next or previous group, or a group by its name");
    ListGroupChoices();
    path_ = new QLineEdit(this);
    path_->setToolTip(
        "A file to open, an application chosen with Browse, or a command line such as\n"
        "pactl set-sink-volume @DEFAULT_SINK@ +5% (double quotes keep spaces in an argument).");
    browse_ = new QPushButton("Browse", this);
    repeatDelay_ = new QCheckBox("Enable Repeat Delay", this);
    repeatDelay_->setToolTip(
        "Ticked (power, launching a program): the entry runs once per press, however long the "
        "button is held, and other keys are ignored for the repeat delay after it.\n"
        "Not ticked (volume, arrows): the entry runs at the press and, while the button stays "
        "held, again at each repeat once the press has lasted the repeat delay (the Settings "
        "page's value), as a keyboard repeats a held key. A tap runs it once.");
    add_ = new ImageButton("configure_add", this);
    add_->setToolTip("Add");
    delete_ = new ImageButton("configure_delete", this);
    delete_->setToolTip("Delete");
    infoEntryName_ = new ColourLabel("", this, kPageValueColour);
    infoGroupName_ = new ColourLabel("", this, kPageValueColour);
    infoKeyName_ = new ColourLabel("", this, kPageValueColour);
    infoCommand_ = new QLineEdit(this);
    infoWindow_ = new ColourLabel("", this, kPageValueColour);
    infoInfo_ = new QLineEdit(this);
    for (QLineEdit* value : {infoCommand_, infoInfo_}) {
        value->setReadOnly(true);
        SetGreenValueLook(*value);
    }
    for (QWidget* control : std::initializer_list<QWidget*>{topWindow_, targetWindow_, launch_,
                                                            selectGroup_, repeatDelay_})
        SetCaptionLook(*control);

    connect(add_, &ImageButton::clicked, this, &CConfigurePage::OnAdd);
    connect(delete_, &ImageButton::clicked, this, &CConfigurePage::OnDelete);
    connect(settings_, &QPushButton::clicked, this, &CConfigurePage::OnSettings);
    connect(browse_, &QPushButton::clicked, this, &CConfigurePage::OnBrowse);
    connect(groupWindow_, &QPushButton::clicked, this, &CConfigurePage::OnGroupWindow);
    for (QRadioButton* action : {topWindow_, targetWindow_, launch_, selectGroup_})
        connect(action, &QRadioButton::clicked, this, &CConfigurePage::OnActionClicked);
    connect(tree_, &QTreeWidget::itemSelectionChanged, this, &CConfigurePage::OnSelectionChanged);
}

// The Configure page's controls, in dialog units.
void CConfigurePage::PlaceControls() {
    auto frame = [this](const char* caption) {
        auto* box = new CaptionFrame(caption, this);
        box->lower();  // behind the controls it frames
        return box;
    };
    const PageControl controls[] = {
        {tree_, ConfigurePagePlaces::kTree},
        {frame("Group"), {182, 4, 210, 28}},
        {new ColourLabel("Group Name", this), {188, 16, 56, 10}},
        {groupName_, ConfigurePagePlaces::kGroupName},
        {groupWindow_, {338, 14, 46, 13}},
        {frame("Entry"), {182, 34, 210, 61}},
        {new ColourLabel("Name", this), {188, 46, 56, 10}},
        {entryName_, ConfigurePagePlaces::kEntryName},
        {new ColourLabel("Key", this), {188, 61, 56, 10}},
        {keySelector_, ConfigurePagePlaces::kKey},
        {new ColourLabel("Command", this), {188, 79, 56, 10}},
        {command_, ConfigurePagePlaces::kCommand},
        {frame("Action"), {182, 97, 210, 71}},
        {topWindow_, {188, 106, 130, 10}},
        {targetWindow_, {188, 117, 130, 10}},
        {settings_, {330, 115, 54, 13}},
        {launch_, ConfigurePagePlaces::kLaunch},
        {path_, ConfigurePagePlaces::kPath},
        {browse_, {334, 139, 50, 13}},
        {selectGroup_, {188, 155, 70, 10}},
        {groupChoice_, {260, 154, 124, 12}},
        {repeatDelay_, {188, 169, 110, 10}},
        {frame("Entry Info"), {10, 180, 300, 62}},
        {new ColourLabel("Entry Name :", this), {16, 192, 52, 10}},
        {infoEntryName_, {70, 192, 82, 10}},
        {new ColourLabel("Group Name :", this), {16, 206, 52, 10}},
        {infoGroupName_, {70, 206, 82, 10}},
        {new ColourLabel("Key Name :", this), {16, 220, 52, 10}},
        {infoKeyName_, {70, 220, 82, 10}},
        {new ColourLabel("Command :", this), {156, 192, 44, 10}},
        {infoCommand_, {202, 191, 104, 11}},
        {new ColourLabel("Window :", this), {156, 206, 44, 10}},
        {infoWindow_, {202, 206, 104, 10}},
        {new ColourLabel("Info :", this), {156, 220, 44, 10}},
        {infoInfo_, {202, 219, 104, 11}},
        {add_, ConfigurePagePlaces::kAdd},
        {delete_, {314, 214}},
    };
    PlacePageControls(controls);
}

void CConfigurePage::OnInitDialog() {
    treeImages_ = CutImageStrip(ResourcePixmap("images/group_items.png"));
    root_->setIcon(0, TreeImage(kRootImage));
    keySelector_->SetImageStrip(ResourcePixmap("images/key_signal_16.png"));
    topWindow_->setChecked(true);
    OnActionClicked();
}

void CConfigurePage::OnEnterKey() {
    OnAdd();
}

void CConfigurePage::OnActionClicked() {
    settings_->setEnabled(targetWindow_->isChecked());
    path_->setEnabled(launch_->isChecked());
    browse_->setEnabled(launch_->isChecked());
    groupChoice_->setEnabled(selectGroup_->isChecked());
}

void CConfigurePage::ListGroupChoices() {
    const QString shown = groupChoice_->currentText();
    QStringList choices = {kNextGroupChoice, kPreviousGroupChoice};
    for (const std::string& name : GroupNames())
        choices << FromFileText(name);
    QSignalBlocker quiet(groupChoice_);
    groupChoice_->clear();
    groupChoice_->addItems(choices);
    groupChoice_->setCurrentText(shown.isEmpty() ? choices.front() : shown);
}

std::optional<GroupAction> CConfigurePage::ChosenGroupAction() const {
    const QString text = groupChoice_->currentText().trimmed();
    if (text == kNextGroupChoice)
        return GroupAction{GroupAction::Kind::Next, {}};
    if (text == kPreviousGroupChoice)
        return GroupAction{GroupAction::Kind::Previous, {}};
    std::optional<std::string> name = TypedName(text, GroupNames());
    if (!name)
        return std::nullopt;
    return GroupAction{GroupAction::Kind::Named, *name};
}

// The dialog works directly on targetValues_, so what it stores there is what the next OnAdd
// sends. If it is cancelled, the action goes back to the top window and the enabled controls
// follow.
void CConfigurePage::OnSettings() {
    if (runTargetDialog_(targetValues_, TargetFieldsReadOnly()))
        return;
    topWindow_->setChecked(true);
    OnActionClicked();
}

void CConfigurePage::SetFrontWindowProblem(const std::string& problem) {
    frontWindowProblem_ = problem;
    ShowGroupWindow();
}

std::optional<int> CConfigurePage::SelectedGroup() const {
    QTreeWidgetItem* item = tree_->currentItem();
    if (item && IsEntryItem(*item))
        item = item->parent();
    if (!item || item == root_)
        return std::nullopt;
    return root_->indexOfChild(item);
}

// The button's tip says which window the selected group follows, and when none can be followed.
void CConfigurePage::ShowGroupWindow() {
    QString tip = "The window this group follows: while it is in front, the group is active";
    if (std::optional<int> group = SelectedGroup()) {
        std::shared_lock lock(g_libraryLock);
        const GroupWindow window = GroupWindowOf(*group);
        QStringList named;
        if (!window.windowTitle.empty())
            named << "Title " + QString::fromStdString(window.windowTitle);
        if (!window.windowClass.empty())
            named << "Class " + QString::fromStdString(window.windowClass);
        tip += "\nThis group follows " + (named.isEmpty() ? "no window" : named.join(" + "));
    }
    if (!frontWindowProblem_.empty())
        tip += "\nIn this session " + QString::fromStdString(frontWindowProblem_);
    groupWindow_->setToolTip(tip);
}

void CConfigurePage::OnGroupWindow() {
    std::optional<int> group = SelectedGroup();
    if (!group) {
        ShowMessage("Select a group first: its window is the one it follows");
        return;
    }
    GroupWindow window;
    {
        std::shared_lock lock(g_libraryLock);
        window = GroupWindowOf(*group);
    }
    TargetWindowValues values{window.windowClass, window.windowTitle, !window.windowClass.empty(),
                              !window.windowTitle.empty()};
    if (!runTargetDialog_(values, false))
        return;
    const GroupWindow chosen{values.matchByClass ? values.windowClass : "",
                             values.matchByTitle ? values.title : ""};
    {
        std::unique_lock lock(g_libraryLock);
        if (GroupWindowOf(*group) == chosen)
            return;
        SetGroupWindow(*group, chosen);
        g_bModified = 1;
    }
    ShowGroupWindow();
    if (!frontWindowProblem_.empty() && chosen != GroupWindow{})
        ShowMessage("In this session " + frontWindowProblem_);
}

void CConfigurePage::OnBrowse() {
    path_->setText(chooseFile_().value_or(QString()));
}

void CConfigurePage::OnAdd() {
    EntryRequest request;
    // Names are kept as the files keep them: an existing group is found whatever code page its
    // name was written in.
    std::vector<std::string> groups, entries;
    {
        std::shared_lock lock(g_libraryLock);
        for (int g = 0; g < GroupCount(); ++g) {
            groups.push_back(TrimSpaces(GroupName(g)));
            for (const CommandEntry& slot : g_commandTable[g])
                if (slot.commandInUse == 1)
                    entries.push_back(TrimSpaces(slot.entryName));
        }
    }
    std::optional<std::string> groupName = TypedName(groupName_->text().trimmed(), groups);
    std::optional<std::string> entryName =
        groupName ? TypedName(entryName_->text().trimmed(), entries) : std::nullopt;
    if (!groupName || !entryName)
        return;
    request.groupName = *groupName;
    request.entryName = *entryName;
    request.key = keySelector_->currentIndex();
    request.commandText = command_->text().toStdString();
    request.keyCodes = command_->CommandKeyCodes();
    request.action = launch_->isChecked()         ? EntryAction::LaunchApplication
                     : targetWindow_->isChecked() ? EntryAction::TargetWindow
                                                  : EntryAction::TopWindow;
    if (selectGroup_->isChecked()) {
        std::optional<GroupAction> action = ChosenGroupAction();
        if (!action)
            return;
        request.action = EntryAction::SelectGroup;
        request.groupAction = *action;
    }
    request.target = targetValues_;
    request.applicationPath = path_->text().toStdString();
    request.repeatDelay = repeatDelay_->isChecked();
    if (!AddEntry(request, g_keyNames, ExistingEntry::AskFirst))
        return;
    // The entry shown may be the one just replaced.
    CommandEntry entry;
    if (std::optional<ShownEntry> shown = SelectedEntry(entry)) {
        shownEntry_ = shown;
        ShowEntryInfo(&entry);
    }
    emit EntryAdded();
}

void CConfigurePage::OnDelete() {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item || !IsEntryItem(*item))
        return;  // ROOT and group items are never deleted
    // The entry shown is named by its own bytes, which the item shows as they read.
    const bool shown =
        shownEntry_ && Trimmed(item->text(0)) == FromFileText(shownEntry_->entryName);
    // Removing the item would select its neighbour: a second click would delete that one.
    QSignalBlocker quiet(tree_);
    if (!DeleteEntry(shown ? shownEntry_->entryName : item->text(0).toStdString(), shownEntry_,
                     true))
        return;
    tree_->setCurrentItem(nullptr);
    tree_->clearSelection();
    shownEntry_.reset();
    ShowEntryInfo(nullptr);
}

// Compares names as they are displayed, with outer spaces removed, so the caller must pass a
// trimmed text. If several slots in use read alike, the lowest one is returned; a group outside 0
// to kGroupCount - 1 gives none.
std::optional<int> CConfigurePage::FindEntryShownAs(int group, const QString& text) const {
    if (group < 0 || group >= kGroupCount)
        return std::nullopt;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const CommandEntry& entry = g_commandTable[group][slot];
        if (entry.commandInUse == 1 && Trimmed(FromFileText(entry.entryName)) == text)
            return slot;
    }
    return std::nullopt;
}

std::optional<ShownEntry> CConfigurePage::SelectedEntry(CommandEntry& entry) const {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item || !IsEntryItem(*item))
        return std::nullopt;
    const int group = root_->indexOfChild(item->parent());
    std::shared_lock lock(g_libraryLock);
    std::optional<int> slot = FindEntryShownAs(group, Trimmed(item->text(0)));
    if (!slot)
        return std::nullopt;
    entry = g_commandTable[group][*slot];
    return ShownEntry{group, *slot, entry.entryName};
}

void CConfigurePage::OnSelectionChanged() {
    QTreeWidgetItem* item = tree_->currentItem();
    if (!item)
        return;
    ShowGroupWindow();
    if (!IsEntryItem(*item)) {
        ShowEntryInfo(nullptr);
        const QString text = Trimmed(item->text(0));
        groupName_->setText(text == "ROOT" ? QString() : text);
        return;
    }
    CommandEntry entry;
    std::optional<ShownEntry> shown = SelectedEntry(entry);
    if (!shown) {
        ShowEntryInfo(nullptr);
        return;
    }
    shownEntry_ = shown;
    ShowEntryFields(entry, shown->slot);
    ShowEntryInfo(&entry);
}

void CConfigurePage::ShowEntryFields(const CommandEntry& entry, int key) {
    groupName_->setText(FromFileText(entry.groupName));
    entryName_->setText(FromFileText(entry.entryName));
    keySelector_->setCurrentIndex(key);
    command_->ShowCommand(QString::fromStdString(entry.commandText), entry.keyCodes);
    QRadioButton* action = entry.actionKind == SpecificWindow      ? targetWindow_
                           : entry.actionKind == LaunchApplication ? launch_
                                                                   : topWindow_;
    const GroupAction& selects = entry.groupAction;
    if (selects.kind != GroupAction::Kind::NoChange) {
        action = selectGroup_;
        groupChoice_->setCurrentText(selects.kind == GroupAction::Kind::Next ? kNextGroupChoice
                                     : selects.kind == GroupAction::Kind::Previous
                                         ? kPreviousGroupChoice
                                         : FromFileText(selects.groupName));
    }
    action->setChecked(true);
    OnActionClicked();
    targetValues_ = {entry.targetClass, entry.targetTitle, entry.matchByClass != 0,
                     entry.matchByTitle != 0};
    path_->setText(QString::fromStdString(entry.applicationPath));
    repeatDelay_->setChecked(entry.repeatDelayEnabled != 0);
}

void CConfigurePage::ShowEntryInfo(const CommandEntry* entry) {
    if (!entry) {
        for (ColourLabel* value : {infoEntryName_, infoGroupName_, infoKeyName_, infoWindow_})
            value->clear();
        infoCommand_->clear();
        infoInfo_->clear();
        return;
    }
    infoEntryName_->setText(FromFileText(entry->entryName));
    infoGroupName_->setText(FromFileText(entry->groupName));
    infoKeyName_->setText(FromFileText(entry->keyName));
    infoCommand_->setText(QString::fromStdString(entry->commandText));
    infoWindow_->setText(WindowText(entry->actionKind));
    infoInfo_->setText(InfoText(*entry));
    if (entry->groupAction.kind != GroupAction::Kind::NoChange) {
        infoWindow_->setText("Select Group");
        infoInfo_->setText(FromFileText(GroupActionText(entry->groupAction)));
    }
}

QStringList CConfigurePage::EntryInfoTexts() const {
    return {infoEntryName_->text(), infoGroupName_->text(), infoKeyName_->text(),
            infoCommand_->text(),   infoWindow_->text(),    infoInfo_->text()};
}

// Gives an empty icon for an image that is not there, as when treeImages_ is still empty before
// OnInitDialog.
QIcon CConfigurePage::TreeImage(int image) const {
    return image < int(treeImages_.size()) ? QIcon(treeImages_[image]) : QIcon();
}

// Null for an index without a row, which the callers take as nothing to do.
QTreeWidgetItem* CConfigurePage::GroupItem(int group) const {
    return group >= 0 && group < root_->childCount() ? root_->child(group) : nullptr;
}

void CConfigurePage::AppendGroup(const std::string& groupName) {
    auto* item = new QTreeWidgetItem(root_, QStringList(FromFileText(groupName)));
    item->setIcon(0, TreeImage(kGroupImage));
    root_->setExpanded(true);
    ListGroupChoices();
}

// Goes to the last group, so the group must be appended before its entries. With no groups the
// index is -1, GroupItem returns null and nothing is added.
void CConfigurePage::AppendEntry(const std::string& entryName) {
    AppendEntryToGroup(root_->childCount() - 1, entryName);
}

void CConfigurePage::AppendEntryToGroup(int group, const std::string& entryName) {
    QTreeWidgetItem* groupItem = GroupItem(group);
    if (!groupItem)
        return;
    auto* item = new QTreeWidgetItem(groupItem, QStringList(FromFileText(entryName)));
    item->setIcon(0, TreeImage(kEntryImage));
    groupItem->setExpanded(true);
}

void CConfigurePage::RemoveEntry(int group, const std::string& entryName) {
    QTreeWidgetItem* groupItem = GroupItem(group);
    if (!groupItem)
        return;
    const QString name = Trimmed(FromFileText(entryName));
    for (int i = 0; i < groupItem->childCount(); ++i) {
        if (Trimmed(groupItem->child(i)->text(0)) == name) {
            // takeChild hands the item to the caller, so it must be deleted here. Only the first
            // match goes: of two rows with the same name, one stays.
            delete groupItem->takeChild(i);
            return;
        }
    }
}

void CConfigurePage::RemoveGroup(int group) {
    if (GroupItem(group))
        delete root_->takeChild(group);
    ListGroupChoices();
}
