#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class CMainDialog;

// The control interface on the session bus: one Zorvane per session owns the name, and people
// bind desktop shortcuts to `zorvane --next-group` / `--previous-group`, which call it.
inline constexpr char kControlService[] = "net.zorvane.Zorvane";
inline constexpr char kControlPath[] = "/net/zorvane/Zorvane";

class ControlService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.zorvane.Zorvane")

  public:
    explicit ControlService(CMainDialog* dialog);

    // Makes the methods callable on the session bus (the name must be owned already).
    bool Publish();

  public slots:
    void NextGroup();
    void PreviousGroup();
    // The position of the active command group (0 is the first).
    int ActiveGroup();
    // The command line of a second zorvane: its group option is carried out, and otherwise the
    // window comes to the front.
    void CommandLine(const QStringList& arguments);

  private:
    CMainDialog* dialog_;
};

enum class ControlName { Owned, OwnedByAnother, NoBus };

// Takes the control interface's name on the session bus for this program.
ControlName TakeControlName();

// Calls a method of the running Zorvane. False, with the reason, when none answers.
bool CallRunningProgram(const QString& method, const QVariantList& arguments, QString& problem);
