#pragma once

#include <QIcon>
#include <QObject>
#include <QPixmap>

class QSystemTrayIcon;
class PopupMenu;

// The program's icon in the system tray: tip "Zorvane", a double-click shows the window, the
// right button opens the menu "Show Zorvane" / "Exit Zorvane".
class TrayIcon : public QObject {
    Q_OBJECT
  public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    void SetIcon(const QPixmap& icon);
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
    PopupMenu* menu_ = nullptr;
};
