#pragma once

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/pages/skinned_page.h"
#include "keys/key_views.h"

class ColourLabel;
class ImageButton;
class ImageComboBox;
class KeyList;
class QLineEdit;
class SignalStrip;
class SignalWindow;

// Page 2: the learned keys. New, a name and a press of the remote's button, then Add teach a
// key; Delete removes the selected key with everything that hangs on it; Load From File
// replaces the library with a key file's keys, or appends the buttons of a LIRC remote. The strip
// under the list draws the selected key's pulse train and, while learning, the line changes as they
// arrive. The page is the engine's key views: its list and the key selectors of the Configure and
// Parallel-port pages.
class CKeysPage : public CSkinnedPage, public KeyViews {
    Q_OBJECT
  public:
    explicit CKeysPage(QWidget* parent = nullptr);
    ~CKeysPage() override;

    void OnInitDialog() override;
    // A key selector kept in step with the list: item k is key k.
    void AddKeySelector(ImageComboBox& selector);

    void OnNewKey();
    void OnAddKey();
    void OnDeleteKey();
    // The open dialog, then LoadKeyFile or, for a LIRC remote, LoadLircFile; a cancelled dialog
    // changes nothing.
    void OnLoadKeyFile();
    // Replaces the keys with the file's. A file that cannot be read or holds no key block changes
    // nothing (not even the modified flag): a message names the file and the reason.
    void LoadKeyFile(const std::string& path);
    // Appends a key for each button of a remote of a LIRC configuration file, asking which remote
    // when the file holds several, and says what was added. A file or remote that cannot be
    // imported adds nothing: its message names the line and the field.
    void LoadLircFile(const std::string& path);

    // Asks which of the remotes to import; the index of the one chosen, none when cancelled.
    using RemoteChooser = std::function<std::optional<int>(const QStringList& remoteNames)>;
    void SetRemoteChooser(RemoteChooser chooser) { chooseRemote_ = std::move(chooser); }

    void ClearKeys() override;
    void AppendKey(const std::string& name, std::uint32_t changeCount) override;
    void RemoveKey(int k) override;
    // Shown in the look-alike line: the note needs no answer.
    bool ShowLearningNote(const std::string& text) override;

    KeyList& List() { return *list_; }
    QLineEdit& KeyNameEdit() { return *keyName_; }
    SignalStrip& Signal() { return *signal_; }
    // The line that names the key the selected one looks like.
    QString LookAlikeText() const;
    ImageButton& NewButton() { return *new_; }
    ImageButton& DeleteButton() { return *delete_; }
    ImageButton& AddButton() { return *add_; }
    // Draws what has been collected since New, when it changed; called by a timer while learning.
    void RefreshLearning();
    // Why there is no working receiver (empty while one works): learning says so.
    void SetReceiverProblem(const std::string& problem);

  signals:
    // Key k left the list and the selectors (after them).
    void KeyRemoved(int k);

  protected:
    // The caption follows the tolerance in force, which the Settings page may have changed.
    void showEvent(QShowEvent* event) override;

  private:
    void CreateControls();
    std::optional<int> AskWhichRemote(const QStringList& remoteNames);
    void ShowSelectedKey();
    void ShowNoKeySelected();
    void ShowSelectorHints();
    void OpenSignalWindow();

    KeyList* list_ = nullptr;
    ColourLabel* lookAlike_ = nullptr;  // the selected key's look-alike, empty for none
    ImageButton* new_ = nullptr;
    ImageButton* delete_ = nullptr;
    ImageButton* add_ = nullptr;
    ImageButton* load_ = nullptr;
    QLineEdit* keyName_ = nullptr;
    SignalStrip* signal_ = nullptr;
    std::vector<ImageComboBox*> selectors_;
    QPointer<SignalWindow> signalWindow_;
    QTimer learningTimer_;
    RemoteChooser chooseRemote_;
    int shownEdgeCount_ = -1;
    std::string receiverProblem_;
};
