#include "gui/main_window/tray_icon.h"

#include <QActionGroup>
#include <QGuiApplication>
#include <QSystemTrayIcon>

#include "gui/main_window/tray_host.h"
#include "gui/widgets/popup_menu.h"

namespace {

// Whether Qt has a tray to put the icon in: a StatusNotifierItem host that ran when the icon was
// made (Qt never looks for one again), or on X11 an XEmbed tray, now or once one starts. Elsewhere
// (Wayland without a host, the offscreen platform) showing the icon only makes Qt warn that it
// cannot watch for an X11 tray: "QObject::connect: No such signal
// QPlatformNativeInterface::systemTrayWindowChanged(QScreen*)".
bool TrayCanTakeIcon() {
    return QGuiApplication::platformName() == "xcb" || QSystemTrayIcon::isSystemTrayAvailable();
}

}  // namespace

TrayIcon::TrayIcon(QObject* parent) : QObject(parent), menu_(new PopupMenu) {
    icon_ = new QSystemTrayIcon(this);
    placeable_ = TrayCanTakeIcon();
    icon_->setToolTip("Zorvane");
    menu_->addAction("Show Zorvane", this, &TrayIcon::ShowRequested);
    menu_->addSeparator();
    groupsEnd_ = menu_->addSeparator();
    groupsEnd_->setVisible(false);
    menu_->addAction("Exit Zorvane", this, &TrayIcon::ExitRequested);
    groups_ = new QActionGroup(this);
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
    if (placeable_)
        icon_->show();
}

void TrayIcon::SetToolTip(const QString& tip) {
    if (icon_)
        icon_->setToolTip(tip);
}

void TrayIcon::SetGroups(const QStringList& names, int active) {
    for (QAction* action : groups_->actions())
        delete action;
    for (int group = 0; group < names.size(); ++group) {
        QString text = names[group];
        auto* action = new QAction(text.replace('&', "&&"), groups_);
        action->setCheckable(true);
        action->setChecked(group == active);
        connect(action, &QAction::triggered, this, [this, group] { emit GroupChosen(group); });
        menu_->insertAction(groupsEnd_, action);
    }
    groupsEnd_->setVisible(!names.isEmpty());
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
