#pragma once

#include <QIcon>
#include <QObject>
#include <QPixmap>

class QSystemTrayIcon;
class PopupMenu;

// The program's icon in the system tray: tip "Zorvane", a double-click shows the window, the
// right button opens the menu "Show Zorvane" / "Exit Zorvane". Where the tray is a
// StatusNotifierItem host (Wayland desktops, KDE), which knows no double-click, its activation
// (a click) shows the window.
class TrayIcon : public QObject {
    Q_OBJECT
  public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    void SetIcon(const QPixmap& icon);
    void SetToolTip(const QString& tip);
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

  private:
    QSystemTrayIcon* icon_ = nullptr;
    bool placeable_ = false;  // whether showing the icon puts it in a tray
    PopupMenu* menu_ = nullptr;
};
