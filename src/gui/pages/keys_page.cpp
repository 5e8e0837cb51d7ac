/*
 * Runs the learning, loading, deleting and display of keys. The button handlers hand the work to
 * global functions such as ::OnNewKey, ::OnAddKey and DeleteKey, while ClearKeys, AppendKey and
 * RemoveKey change what is on screen, keeping list row k and item k of each selector on key k.
 * While learning, a timer polls the collected burst and owns the signal strip; otherwise
 * ShowSelectedKey fills it. Library data is read under g_libraryLock, so it matters which methods
 * take that lock. OnInitDialog registers the page as the key views and the destructor takes it
 * back.
 */
#include "gui/pages/keys_page.h"

#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <algorithm>
#include <shared_mutex>

#include "capture/learning.h"
#include "commands/command_entry.h"
#include "commands/command_table.h"
#include "core/library_lock.h"
#include "core/message_host.h"
#include "core/text_rules.h"
#include "gui/app/file_text.h"
#include "gui/app/resources.h"
#include "gui/widgets/caption_frame.h"
#include "gui/widgets/colour_label.h"
#include "gui/widgets/dialog_units.h"
#include "gui/widgets/image_button.h"
#include "gui/widgets/image_combo_box.h"
#include "gui/widgets/key_list.h"
#include "gui/widgets/signal_strip.h"
#include "gui/widgets/signal_window.h"
#include "keys/key_deletion.h"
#include "keys/key_file.h"
#include "keys/key_library.h"
#include "keys/lirc_import.h"
#include "keys/signal_picture.h"
#include "recognition/key_matcher.h"
#include "recognition/look_alikes.h"
#include "settings/settings_in_force.h"

namespace {

// The Keys page's controls, in dialog units; image buttons take their size from their pictures.
constexpr DialogRect kKeyListPlace{10, 9, 215, 186};
constexpr DialogRect kNewPlace{231, 11};
constexpr DialogRect kDeletePlace{231, 42};
constexpr DialogRect kNewKeyFramePlace{235, 109, 157, 65};
// Captions keep the width of their text: the font is a little wider than the template's.
constexpr DialogRect kKeyNameCaptionPlace{248, 130};
constexpr DialogRect kKeyNameEditPlace{296, 128, 89, 14};
constexpr DialogRect kAddPlace{313, 147};
constexpr DialogRect kLoadPlace{153, 203};
constexpr DialogRect kStepsFramePlace{236, 183, 157, 68};
// The signal strip, in the free room under the list and left of Load From File.
constexpr DialogRect kSignalPlace{12, 199, 136, 50};
// Under Delete: what the selected key looks like, in the signal's mark colour.
constexpr DialogRect kLookAlikePlace{232, 72, 158, 34};

struct Instruction {
    const char* text;
    DialogRect place;
};
constexpr Instruction kInstructions[] = {
    {"1) Click New", {244, 196}},
    {"2) Type name in \"Key Name\" box", {244, 208}},
    {"3) Press a button on your remote", {244, 220}},
    {"4) Click Add", {244, 232}},
};

// Twenty looks a second; RefreshLearning returns early when the edge count has not moved, so most
// idle ticks cost no drawing.
constexpr int kLearningRefreshMs = 50;
constexpr int kSelectorImage = 0;

QString FromBytes(const std::string& text) {
    return FromFileText(text);
}

}  // namespace

CKeysPage::CKeysPage(QWidget* parent) : CSkinnedPage(parent) {
    CreateControls();
    learningTimer_.setInterval(kLearningRefreshMs);
    connect(&learningTimer_, &QTimer::timeout, this, &CKeysPage::RefreshLearning);
}

// Without this the global pointer would outlive the page. The test leaves another object's
// registration alone if one has replaced this page.
CKeysPage::~CKeysPage() {
    if (GetKeyViews() == this)
        SetKeyViews(nullptr);
}

void CKeysPage::CreateControls() {
    list_ = new KeyList(this);
    PlaceControl(*list_, kKeyListPlace);
    connect(list_, &KeyList::itemSelectionChanged, this, &CKeysPage::ShowSelectedKey);
    connect(list_, &KeyList::cellDoubleClicked, this, &CKeysPage::OpenSignalWindow);

    new_ = new ImageButton("keys_new", this);
    PlaceControl(*new_, kNewPlace);
    connect(new_, &ImageButton::clicked, this, &CKeysPage::OnNewKey);
    delete_ = new ImageButton("keys_delete", this);
    PlaceControl(*delete_, kDeletePlace);
    connect(delete_, &ImageButton::clicked, this, &CKeysPage::OnDeleteKey);

    // Frames and captions are not kept in members: the page is their Qt parent and deletes them
    // with itself.
    PlaceControl(*new CaptionFrame("New Key", this), kNewKeyFramePlace);
    PlaceControl(*new ColourLabel("Key Name", this), kKeyNameCaptionPlace);
    keyName_ = new QLineEdit(this);
    keyName_->setAlignment(Qt::AlignCenter);
    PlaceControl(*keyName_, kKeyNameEditPlace);
    add_ = new ImageButton("keys_add", this);
    PlaceControl(*add_, kAddPlace);
    connect(add_, &ImageButton::clicked, this, &CKeysPage::OnAddKey);

    load_ = new ImageButton("keys_load_from_file", this);
    PlaceControl(*load_, kLoadPlace);
    connect(load_, &ImageButton::clicked, this, &CKeysPage::OnLoadKeyFile);

    PlaceControl(*new CaptionFrame("Steps To Add New Key", this), kStepsFramePlace);
    for (const Instruction& instruction : kInstructions)
        PlaceControl(*new ColourLabel(instruction.text, this), instruction.place);

    lookAlike_ = new ColourLabel(QString(), this, QColor(255, 184, 77));
    lookAlike_->setWordWrap(true);
    lookAlike_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceControl(*lookAlike_, kLookAlikePlace);

    signal_ = new SignalStrip(this);
    PlaceControl(*signal_, kSignalPlace);
    signal_->SetHint("Double-click for a larger picture");
    connect(signal_, &SignalStrip::DoubleClicked, this, &CKeysPage::OpenSignalWindow);

    new_->setToolTip("New");
    delete_->setToolTip("Delete");
    add_->setToolTip("Add");
    load_->setToolTip("Load From File");
}

void CKeysPage::OnInitDialog() {
    list_->SetRowImage(ResourcePixmap("images/key_signal.png"));
    // The name can be typed only between New and a successful Add.
    keyName_->setEnabled(false);
    g_emptyEntry = CommandEntry{};
    SetKeyViews(this);
    ShowSelectedKey();
}

// Keys already in the list are not copied into the selector, so it has to be added before the
// first AppendKey; otherwise its item k would not be key k. The page keeps a plain pointer, so the
// selector must live as long as keys can change.
void CKeysPage::AddKeySelector(ImageComboBox& selector) {
    selector.SetImageStrip(ResourcePixmap("images/key_signal_16.png"));
    selectors_.push_back(&selector);
    ShowSelectorHints();
}

void CKeysPage::ShowSelectorHints() {
    // Shown while no key is chosen; before the first key, the first step to take.
    for (ImageComboBox* selector : selectors_)
        selector->setPlaceholderText(selector->count() == 0 ? "No keys yet: see Keys page"
                                                            : "Choose a key");
}

// The leading :: in the body picks the global function; without it the method would call itself.
void CKeysPage::OnNewKey() {
    ::OnNewKey();
    lookAlike_->clear();
    keyName_->setEnabled(true);
    keyName_->setFocus();
    // No real count is -1, so the RefreshLearning below draws the "press a button" caption at once
    // even though the count is 0.
    shownEdgeCount_ = -1;
    RefreshLearning();
    learningTimer_.start();
}

// Ends learning by storing the collected burst under the typed name. When the name is refused or
// ::OnAddKey fails, the method returns before it touches the timer or the name box, so the user
// can correct the name and click Add again.
void CKeysPage::OnAddKey() {
    // A missing receiver stops the add only when nothing was collected: a burst that arrived
    // before the receiver failed can still become a key.
    if (!receiverProblem_.empty() && CollectedBurst().empty()) {
        ShowMessage("No receiver, unable to add this key !\n" + receiverProblem_ +
                    "\nChoose the receiver on the Settings page.");
        return;
    }
    // The names are copied, so the lock is held for this loop alone and is free again before
    // ::OnAddKey runs.
    std::vector<std::string> names;
    {
        std::shared_lock lock(g_libraryLock);
        for (const std::string& name : g_keyNames)
            names.push_back(TrimSpaces(name));
    }
    std::optional<std::string> name = TypedName(keyName_->text().trimmed(), names);
    if (!name || !::OnAddKey(*name))
        return;
    // The timer stops first because ShowSelectedKey returns early while learning is on and the
    // timer runs.
    learningTimer_.stop();
    keyName_->setEnabled(false);
    keyName_->clear();
    // AppendKey puts new keys at the end, so the last row is the one just added.
    list_->SelectRow(list_->rowCount() - 1);
    list_->setFocus();
    ShowSelectedKey();
}

void CKeysPage::OnDeleteKey() {
    const int k = list_->SelectedRow();
    if (k < 0)
        return;
    const std::string question = "Deleting key \"" + list_->KeyName(k) +
                                 "\" will also delete all its associated entries. Do you want "
                                 "to continue the delete operation ?";
    if (ShowMessage(question, MessageButtons::YesNo, MessageIcon::Question) != MessageAnswer::Yes)
        return;
    // The row number serves directly as the key index. The row itself goes in RemoveKey.
    DeleteKey(k);
}

void CKeysPage::OnLoadKeyFile() {
    const QString lircFilter = "LIRC remote (*.conf)";
    QString chosenFilter;
    const QString path = QFileDialog::getOpenFileName(
        this, "Open", QString(), "DAT File (*.dat);;" + lircFilter, &chosenFilter);
    if (path.isEmpty())
        return;
    const std::string file = QFile::encodeName(path).toStdString();
    // Either sign is enough: the LIRC filter sends a file of any name there, and a name such as
    // "tv.CONF" goes there even under the DAT filter.
    if (chosenFilter == lircFilter || path.endsWith(".conf", Qt::CaseInsensitive))
        LoadLircFile(file);
    else
        LoadKeyFile(file);
}

// A file with one remote is imported without a question; with several, the answer is an index into
// the list of labels, which has the same order as the remotes.
void CKeysPage::LoadLircFile(const std::string& path) {
    const std::vector<LircRemoteConfig> remotes = ReadLircConfigFile(path);
    if (remotes.empty())
        return;
    std::size_t chosen = 0;
    if (remotes.size() > 1) {
        // Two remotes of one name are told apart by their lines.
        QStringList names;
        for (const LircRemoteConfig& remote : remotes) {
            const auto sameName = [&](const LircRemoteConfig& other) {
                return other.name == remote.name;
            };
            QString name = FromBytes(remote.name);
            if (std::count_if(remotes.begin(), remotes.end(), sameName) > 1)
                name += QString(" (line %1)").arg(remote.line);
            names << name;
        }
        // A chooser set from outside takes the place of the dialog.
        const std::optional<int> answer =
            chooseRemote_ ? chooseRemote_(names) : AskWhichRemote(names);
        // The negative test must come before the cast, which would turn -1 into a huge index. An
        // answer out of range counts as a cancel.
        if (!answer || *answer < 0 || std::size_t(*answer) >= remotes.size())
            return;
        chosen = std::size_t(*answer);
    }
    const LircRemoteConfig& remote = remotes[chosen];
    const std::optional<LircImport> import = ImportLircRemote(remote, {});
    if (!import)
        return;
    const std::size_t count = import->added.size();
    std::string text = "Added " + std::to_string(count) + (count == 1 ? " key" : " keys") +
                       " from remote \"" + remote.name + "\".";
    for (const std::string& line : DescribeLircImport(*import))
        text += "\n" + line;
    ShowMessage(text, MessageButtons::Ok, MessageIcon::Information);
    // The selected key's look-alike note is worked out from the library, so it is made again now
    // that keys were added.
    ShowSelectedKey();
}

// The dialog returns the chosen text, not its position, and indexOf finds the first match. This
// works only because LoadLircFile makes equal names distinct. The list is not editable, so the
// text is one of the labels.
std::optional<int> CKeysPage::AskWhichRemote(const QStringList& remoteNames) {
    bool ok = false;
    const QString name = QInputDialog::getItem(this, "Load From File",
                                               "The file describes several remotes. Which one?",
                                               remoteNames, 0, false, &ok);
    if (!ok)
        return std::nullopt;
    return int(remoteNames.indexOf(name));
}

void CKeysPage::LoadKeyFile(const std::string& path) {
    if (std::optional<std::string> reason = ImportKeyFile(path)) {
        ShowMessage("Unable to load " + path + ": " + *reason +
                    ". The keys were left as they were.");
        return;
    }
    // Set only after a successful import, since the failure path above has returned by then.
    g_bModified = 1;
    ShowSelectedKey();
}

// ShowSelectedKey takes g_libraryLock, so the caller must not hold it on this thread. The same
// goes for RemoveKey, but not for AppendKey.
void CKeysPage::ClearKeys() {
    list_->setRowCount(0);
    for (ImageComboBox* selector : selectors_)
        selector->clear();
    ShowSelectorHints();
    ShowSelectedKey();
}

void CKeysPage::AppendKey(const std::string& name, std::uint32_t changeCount) {
    list_->AppendKey(name, changeCount);
    for (ImageComboBox* selector : selectors_)
        selector->AppendChoice(FromBytes(name), kSelectorImage, kSelectorImage);
    ShowSelectorHints();
    // Keys may arrive under the library lock (loading, learning): the caption changes without it.
    if (list_->SelectedRow() < 0 && !learningTimer_.isActive())
        ShowNoKeySelected();
}

// Removing row k moves later rows up by one, and the selectors must follow: after key 1 of 0, 1, 2
// goes, the former key 2 is item 1 everywhere. The signal comes last, so its receivers find the
// list and selectors already in step.
void CKeysPage::RemoveKey(int k) {
    list_->removeRow(k);
    // No row stays selected after a deletion: the next Delete needs a new choice.
    list_->setCurrentCell(-1, -1);
    list_->clearSelection();
    for (ImageComboBox* selector : selectors_)
        selector->RemoveChoice(k);
    ShowSelectorHints();
    ShowSelectedKey();
    emit KeyRemoved(k);
}

// Learning may have ended elsewhere, so each tick checks the flag first; when it is off, the timer
// stops and the strip goes back to the selected key.
void CKeysPage::RefreshLearning() {
    if (!g_bLearning) {
        learningTimer_.stop();
        ShowSelectedKey();
        return;
    }
    // Read once, so the comparison, the remembered value and the caption all use the same count.
    const int changes = g_nEdgeCount;
    if (changes == shownEdgeCount_)
        return;
    shownEdgeCount_ = changes;
    QString caption = changes == 0 ? QString("Learning: press a button")
                                   : QString("Learning: %1 line changes received").arg(changes);
    // The receiver's problem is named only while nothing has arrived; once changes were counted,
    // their number is shown instead.
    if (changes == 0 && !receiverProblem_.empty())
        caption = "Learning: no receiver (see the Settings page)";
    signal_->SetSignal(CollectedBurst(), caption);
}

void CKeysPage::SetReceiverProblem(const std::string& problem) {
    receiverProblem_ = problem;
    shownEdgeCount_ = -1;  // the learning caption is written again
    if (g_bLearning)
        RefreshLearning();
}

// Takes no lock, which is what lets AppendKey call it while the library is locked.
void CKeysPage::ShowNoKeySelected() {
    lookAlike_->clear();
    signal_->SetSignal({}, list_->rowCount() > 0 ? "Select a key to see its signal"
                                                 : "No keys: click New to learn one");
}

// Copies what it needs under the lock, then updates the widgets without it. While learning is on
// and the timer runs it does nothing, so a change of selection cannot overwrite the burst being
// drawn.
void CKeysPage::ShowSelectedKey() {
    if (g_bLearning && learningTimer_.isActive())
        return;
    const int k = list_->SelectedRow();
    bool found = false;
    std::vector<std::uint32_t> durations;
    std::string name, note, lookAlike;
    {
        std::shared_lock lock(g_libraryLock);
        // The row is checked against the library's own count under the lock, because the list and
        // the library may differ for a moment; a row without a key is shown as no selection.
        if (k >= 0 && k < g_nKeyCount) {
            found = true;
            auto samples = KeySamples(k);
            durations.assign(samples.begin(), samples.end());
            name = g_keyNames[k];
            note = ToggleTwinNote(k);
            lookAlike = LookAlikeNote(k, g_nErrorTolerance);
        }
    }
    if (!found) {
        ShowNoKeySelected();
        return;
    }
    // Summed in 64 bits and capped for the 32-bit FormatDuration: a total of 5,000,000,000 is
    // passed as 4,294,967,295, where a plain cast would wrap to 705,032,704.
    std::uint64_t total = 0;
    for (std::uint32_t duration : durations)
        total += duration;
    QString caption = QString("%1: %2 durations, %3")
                          .arg(FromBytes(name))
                          .arg(durations.size())
                          .arg(FromBytes(FormatDuration(
                              std::uint32_t(std::min<std::uint64_t>(total, UINT32_MAX)))));
    if (!note.empty())
        caption += " \u2014 " + FromBytes(note);
    // The durations are moved away here, so the caption, which needs their number, has to be built
    // before.
    signal_->SetSignal(std::move(durations), caption);
    lookAlike_->setText(FromBytes(lookAlike));
    QStringList tip;
    for (const std::string* text : {&lookAlike, &note})
        if (!text->empty())
            tip << FromBytes(*text);
    // With neither note the joined text is empty, which also clears a tip left from an earlier
    // look-alike.
    if (QTableWidgetItem* cell = list_->item(k, 0))
        cell->setToolTip(tip.join("\n"));
}

// Shares the look-alike label. The text stays while learning holds ShowSelectedKey back, and is
// replaced when a key is next shown.
bool CKeysPage::ShowLearningNote(const std::string& text) {
    lookAlike_->setText(FromBytes(text));
    return true;
}

QString CKeysPage::LookAlikeText() const {
    return lookAlike_->text();
}

void CKeysPage::showEvent(QShowEvent* event) {
    CSkinnedPage::showEvent(event);
    ShowSelectedKey();
}

void CKeysPage::OpenSignalWindow() {
    // The QPointer turns null if the window has been deleted, so a new one is made then; otherwise
    // the existing window is brought back to the front.
    if (!signalWindow_)
        signalWindow_ = new SignalWindow(*signal_, this);
    signalWindow_->show();
    signalWindow_->raise();
}
