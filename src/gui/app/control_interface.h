#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <string>
#include <vector>

class CMainDialog;

// The control interface (on Linux on the session bus, on Windows over a named pipe): one Zorvane
// per session owns it (this program or `zorvane-cli run`, which answers the same methods), and
// people bind desktop shortcuts to `zorvane --next-group` / `--previous-group` / `--group NAME`,
// which call it. The bus names are Linux's.
inline constexpr char kControlService[] = "net.zorvane.Zorvane";
inline constexpr char kControlPath[] = "/net/zorvane/Zorvane";

class ControlService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.zorvane.Zorvane")

  public:
    // runOptions: what this program runs with (RunOptions); a second zorvane must match them.
    ControlService(CMainDialog* dialog, QStringList runOptions);

    // Makes the methods callable on the session bus, or over the local channel where there is
    // none (the name must be owned already).
    bool Publish();
    // The window has its groups: group steps asked for meanwhile (while a start-up message was
    // shown) take effect now, in their order.
    void Ready();

  public slots:
    void NextGroup();
    void PreviousGroup();
    // The position of the active command group (0 is the first).
    int ActiveGroup();
    // Makes the group of this name (or "#N") the active group. Why not, naming the groups,
    // when there is no such group; empty when it is the active group now.
    QString SelectGroup(const QString& name);
    // The data folder this program runs with.
    QString DataFolder();
    // The command line of a second zorvane and what it would run with: its group option is
    // carried out, and otherwise the window comes to the front. When it would run with another
    // data folder or receiver, nothing is done and the answer says what differs (empty when
    // the command line was taken).
    QString CommandLine(const QStringList& arguments, const QStringList& runOptions);

  private:
    void StepGroup(int hotKey);
    // Answers the methods on the session's local channel (SessionControlName).
    bool PublishLocally();
    std::string Carry(const std::string& line);

    CMainDialog* dialog_;
    bool ready_ = false;
    std::vector<int> pendingSteps_;
    QStringList runOptions_;
};

enum class ControlName { Owned, OwnedByAnother };

// Takes the control interface's name on the session bus for this program, or the session's claim
// where there is no bus.
ControlName TakeControlName();

// Calls a method of the running Zorvane. False, with the reason, when none answers; the answer,
// when asked for, is the first value of the reply.
bool CallRunningProgram(const QString& method, const QVariantList& arguments, QString& problem,
                        QVariant* answer = nullptr);
// The same over the session's local channel.
bool CallOverLocalChannel(const QString& method, const QVariantList& arguments, QString& problem,
                          QVariant* answer);

// What a program runs with, as the control interface compares it: the data folder, and the
// receiver in words.
QStringList RunOptions(const std::string& dataFolder, const std::optional<std::string>& device,
                       const std::optional<std::string>& replay);
