#pragma once

#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QStringList>

class QAction;
class QActionGroup;
class QSystemTrayIcon;
class PopupMenu;

// The program's icon in the system tray: tip "Zorvane", a double-click shows the window, the
// right button opens the menu "Show Zorvane", the groups (the active one ticked), "Exit
// Zorvane". Where the tray is a
// StatusNotifierItem host (Wayland desktops, KDE), which knows no double-click, its activation
// (a click) shows the window.
class TrayIcon : public QObject {
    Q_OBJECT
  public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    void SetIcon(const QPixmap& icon);
    void SetToolTip(const QString& tip);
    // The groups listed in the menu; active: the one ticked (-1: none).
    void SetGroups(const QStringList& names, int active);
    // The icon leaves the tray; SetIcon does nothing afterwards.
    void Remove();

    bool IsShown() const;
    QIcon Icon() const;
    // Whether the desktop has a tray that can take the icon.
    static bool TrayAvailable();
    PopupMenu* Menu() const { return menu_; }

  signals:
    void ShowRequested();
    void ExitRequested();
    void GroupChosen(int group);

  private:
    QSystemTrayIcon* icon_ = nullptr;
    bool placeable_ = false;  // whether showing the icon puts it in a tray
    PopupMenu* menu_ = nullptr;
    QAction* groupsEnd_ = nullptr;  // the separator after the groups
    QActionGroup* groups_ = nullptr;
};
