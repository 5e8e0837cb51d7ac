#include "gui/main_window/tray_icon.h"

#include <QSystemTrayIcon>

#include "gui/main_window/tray_host.h"
#include "gui/widgets/popup_menu.h"

TrayIcon::TrayIcon(QObject* parent) : QObject(parent), menu_(new PopupMenu) {
    icon_ = new QSystemTrayIcon(this);
    icon_->setToolTip("Zorvane");
    menu_->addAction("Show Zorvane", this, &TrayIcon::ShowRequested);
    menu_->addAction("Exit Zorvane", this, &TrayIcon::ExitRequested);
    icon_->setContextMenu(menu_);
    bool clickShows = StatusNotifierHostPresent();
    connect(icon_, &QSystemTrayIcon::activated, this,
            [this, clickShows](QSystemTrayIcon::ActivationReason why) {
                if (why == QSystemTrayIcon::DoubleClick ||
                    (clickShows && why == QSystemTrayIcon::Trigger))
                    emit ShowRequested();
            });
}

TrayIcon::~TrayIcon() {
    Remove();
    delete menu_;
}

void TrayIcon::SetIcon(const QPixmap& icon) {
    if (!icon_)
        return;
    icon_->setIcon(QIcon(icon));
    icon_->show();
}

void TrayIcon::SetToolTip(const QString& tip) {
    if (icon_)
        icon_->setToolTip(tip);
}

void TrayIcon::Remove() {
    delete icon_;
    icon_ = nullptr;
}

bool TrayIcon::IsShown() const {
    return icon_ && icon_->isVisible();
}

QIcon TrayIcon::Icon() const {
    return icon_ ? icon_->icon() : QIcon();
}

bool TrayIcon::TrayAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}
