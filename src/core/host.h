#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The engine reaches the user and the system only through these interfaces. Each program sets
// its implementations once at start-up (SetHost); tests set recording ones.

// YesNoYesFirst: Yes and No with Yes on Return, for a question whose likely answer is Yes; nobody
// answering still gives No.
enum class MessageButtons { Ok, YesNo, YesNoCancel, YesNoYesFirst };
enum class MessageIcon { None, Information, Question, Warning, Error };
enum class MessageAnswer { Ok, Yes, No, Cancel };

class MessageHost {
  public:
    virtual ~MessageHost() = default;
    // Shows a modal message and returns the user's answer. May be called from any thread; it
    // blocks the calling thread until the message is answered.
    virtual MessageAnswer ShowMessage(const std::string& text, MessageButtons buttons,
                                      MessageIcon icon) = 0;
    // Shows a message that only informs and returns at once, without waiting for anybody: what
    // a press of the remote raises (a launch that failed, a window not found), so that the next
    // press is recognised while the message is shown. By default, an Ok message.
    virtual void Inform(const std::string& text, MessageIcon icon) {
        ShowMessage(text, MessageButtons::Ok, icon);
    }
};

// The info panel's six values, in the order the main window sets them.
struct InfoTexts {
    std::string entryName;
    std::string keyName;
    std::string groupName;
    std::string command;
    std::string portData;
    std::string window;
};

class MainWindowHost {
  public:
    virtual ~MainWindowHost() = default;
    // Called on the capture thread when the line changes while the indicator is idle.
    virtual bool IsIndicatorActive() = 0;
    virtual void StartIndicatorBlink() = 0;
    // Called on the recognition thread after a key ran: the six texts and their colour flag.
    virtual void SetInfoTexts(const InfoTexts& texts, int colourFlag) = 0;
    // Called on the recognition thread instead when the recognised key has no entry in the active
    // group (groupName, empty without groups): texts hold the key's name only.
    virtual void KeyWithoutEntry(const InfoTexts& texts, const std::string& /*groupName*/,
                                 int colourFlag) {
        SetInfoTexts(texts, colourFlag);
    }
    // Called on the recognition thread when an entry's group action made the group at this
    // position, named so, the active group (g_nActiveGroup holds it already).
    virtual void GroupSelected(int /*group*/, const std::string& /*groupName*/) {}
    // Starts the repeat-delay timer; when it fires, the host clears g_bRepeatDelayActive.
    virtual void StartRepeatDelayTimer(int milliseconds) = 0;
    // Called on the recognition thread when a burst (durations between silences of at least
    // 120 ms) matched no key: how many durations it held and how long it lasted, in
    // microseconds.
    virtual void BurstUnmatched(std::size_t /*durations*/, std::uint64_t /*micros*/) {}
    // Called from any thread when a receiver was opened, could not be opened or failed: the
    // window shows ReceiverProblem() from then on.
    virtual void ReceiverChanged() {}
};

// The main window, set at start-up by the desktop program (null in the CLI); called by the capture
// thread (the indicator, the receiver) and the recognition worker (the info texts, the repeat
// delay).
extern MainWindowHost* g_pMainDialog;

// Identifies a top-level window of the desktop; 0 is no window.
using WindowId = std::uint64_t;

class KeyboardInjector {
  public:
    virtual ~KeyboardInjector() = default;
    // One key event for a Windows virtual-key code (low byte significant).
    virtual void SendKeyEvent(std::uint32_t virtualKey, bool release) = 0;
    // Called on the thread that will type, when it starts: whatever the first key needs is made
    // now, so that the desktop knows it before the first press.
    virtual void Prepare() {}
};

class WindowFinder {
  public:
    virtual ~WindowFinder() = default;
    // Null class or title means "any". Returns 0 when no window fits.
    virtual WindowId FindTopWindow(const std::string* windowClass, const std::string* title) = 0;
    // Brings the window to the front; false when that failed.
    virtual bool ActivateWindow(WindowId window) = 0;
};

// What opening a program or document came to. Every failure but OtherFailure has a message of
// its own.
enum class LaunchOutcome {
    Opened,
    OutOfResources,
    FileNotFound,
    PathNotFound,
    AccessDenied,
    OutOfMemory,
    BadFormat,
    SharingViolation,
    NoAssociation,  // no program opens such a document
    UnclosedQuote,  // a command line whose double quote is not closed
    NoTerminal,     // a desktop entry for a terminal, and no terminal emulator to run it in
    OtherFailure,
};

class ApplicationLauncher {
  public:
    virtual ~ApplicationLauncher() = default;
    // Opens a program or document, or starts a command line (a text that names no existing
    // file).
    virtual LaunchOutcome OpenFile(const std::string& path) = 0;
};

class ParallelPortDevice {
  public:
    virtual ~ParallelPortDevice() = default;
    // Whether the system's first parallel port can be opened (the availability test).
    virtual bool CanOpenFirstPort() = 0;
    // Whether the port component is there at all; asked once per run, before any binding.
    virtual bool Probe() { return true; }
    // Binds the port at the base address, releasing the one bound before; called at the first
    // use of each address in force. False: no port operation may be attempted at that address.
    virtual bool Load(std::uint16_t baseAddress) = 0;
    virtual std::uint8_t ReadData(std::uint16_t address) = 0;
    virtual void WriteData(std::uint16_t address, std::uint8_t value) = 0;
};

// The high-resolution counter that timestamps line changes.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t Counter() = 0;
    virtual std::int64_t Frequency() = 0;
};

// What tells one version of a file from another: a save can see that the file changed since it
// was read.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct FileRead {
    enum class Status {
        Read,        // bytes holds the whole file
        Missing,     // nothing at the path
        Unopenable,  // it exists but could not be opened (reason says why)
        Unusable,    // not a regular file, larger than the limit, or reading failed
    };
    Status status = Status::Missing;
    std::string bytes;
    std::string reason;  // the system's reason, for every status but Read and Missing
    FileIdentity identity;
};

// A replacement written in full and synced beside the file it is to replace, not yet in place.
struct StagedFile {
    std::string target;     // the file to replace, a symbolic link followed
    std::string temporary;  // the new contents, in the target's folder
};

// The installation's lock on a data folder, held while the object lives.
class FolderLock {
  public:
    virtual ~FolderLock() = default;
};

class FileStore {
  public:
    virtual ~FileStore() = default;
    // Reads a regular file of at most maxBytes bytes.
    virtual FileRead ReadFile(const std::string& path, std::size_t maxBytes) = 0;
    // Writes the bytes in full to a new file in the folder of the file at path (a symbolic link
    // is followed) and syncs it, named ".NAME.zvtmp-XXXXXX"; it gets the permissions of the file
    // it is to replace, or, where there is none and permissionsOf names a file, that file's. The
    // file at path is untouched. False, with the system's reason, when nothing was left behind.
    virtual bool StageFile(const std::string& path, std::string_view bytes, StagedFile& staged,
                           std::string& reason, const std::string& permissionsOf) = 0;
    bool StageFile(const std::string& path, std::string_view bytes, StagedFile& staged,
                   std::string& reason) {
        return StageFile(path, bytes, staged, reason, {});
    }
    // Renames from over to in one step, and makes the rename reach the disk.
    virtual bool RenameOver(const std::string& from, const std::string& to,
                            std::string& reason) = 0;
    // Gives an existing file a second name (a hard link); nothing is copied.
    virtual bool LinkFile(const std::string& path, const std::string& link,
                          std::string& reason) = 0;
    // Removes the name; removing a name that is not there succeeds.
    virtual bool RemoveFile(const std::string& path, std::string& reason) = 0;
    // The identity of the file as it is now; none when nothing is at the path.
    virtual std::optional<FileIdentity> Identify(const std::string& path) = 0;
    // Opens the file at path for writing from its start, made when it is missing and emptied
    // otherwise (the debug trace); never through a symbolic link, and only a regular file. Null,
    // with the reason, when it cannot be; the caller closes the file with fclose. A store that
    // keeps the data files only opens nothing.
    virtual std::FILE* OpenForWriting(const std::string& path, std::string& reason);
    // Whether the path itself is a symbolic link (on Windows: a reparse point).
    virtual bool IsSymbolicLink(const std::string& /*path*/) { return false; }
    // The installation's lock on the data folder, for a whole read-modify-write of its files.
    // Taking it again in a process that holds it succeeds at once. Null, with the reason, when it
    // could not be taken (the lock file cannot be opened, another Zorvane held it too long, the
    // wait was interrupted).
    virtual std::unique_ptr<FolderLock> LockFolder(const std::string& folder,
                                                   std::string& reason) = 0;

    // Replaces the file with the bytes so that it holds either its old or its new contents
    // whatever happens meanwhile: staged, then moved over it. A new file gets the permissions of
    // the file permissionsOf names, where there is one. False, with the system's reason, when the
    // file was left as it was.
    bool ReplaceWhole(const std::string& path, std::string_view bytes, std::string& reason,
                      const std::string& permissionsOf = {});
};

// One frame of a recognised press, as the press model counts them: the press itself (repeat 0)
// and each frame that continues it while the button is held (1, 2, ...); without the press model
// every recognition is a press of its own.
struct RecognisedFrame {
    int key = 0;
    std::string keyName;
    unsigned repeat = 0;
};

class PressListener {
  public:
    virtual ~PressListener() = default;
    // Called on the thread that recognises for every recognised frame, before the key's entry
    // runs and whether or not one runs (no entry, the repeat delay); it must return at once.
    virtual void FrameRecognised(const RecognisedFrame& frame) = 0;
};

class ReceiverOpener;

struct Host {
    MessageHost* messages = nullptr;
    KeyboardInjector* keyboard = nullptr;
    WindowFinder* windows = nullptr;
    ApplicationLauncher* launcher = nullptr;
    ParallelPortDevice* parallelPort = nullptr;
    Clock* clock = nullptr;
    ReceiverOpener* receivers = nullptr;
    FileStore* files = nullptr;
    PressListener* presses = nullptr;  // told of every recognised frame; may be null
    // Whether a launch entry's text names a file, or a program that can be found, as OpenFile
    // would: Opened when it does, else the outcome a press would give. Null: nothing is checked.
    LaunchOutcome (*checkLaunchTarget)(const std::string& text) = nullptr;
    // Gives the calling worker thread real-time priority where the process may use it.
    void (*raiseThreadPriority)() = nullptr;
};

// Set once at start-up, before any worker thread starts.
void SetHost(const Host& host);
const Host& GetHost();

// The cautious answer to a message nobody answers: Ok, No or Cancel.
MessageAnswer DefaultAnswer(MessageButtons buttons);

// Shows a message through the host. Without a message host the text goes nowhere and the answer
// is the cautious one: Ok, No or Cancel.
MessageAnswer ShowMessage(const std::string& text, MessageButtons buttons = MessageButtons::Ok,
                          MessageIcon icon = MessageIcon::None);

// Informs through the host without waiting (MessageHost::Inform); the way for every message
// raised on the recognition path. No question is ever asked there.
void InformMessage(const std::string& text, MessageIcon icon = MessageIcon::None);
