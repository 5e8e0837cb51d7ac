#include "gui/app/control_interface.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include "core/program_state.h"
#include "gui/main_window/group_hot_keys.h"
#include "gui/main_window/main_dialog.h"

ControlService::ControlService(CMainDialog* dialog) : dialog_(dialog) {}

bool ControlService::Publish() {
    return QDBusConnection::sessionBus().registerObject(kControlPath, this,
                                                        QDBusConnection::ExportAllSlots);
}

void ControlService::NextGroup() {
    dialog_->OnHotKey(HOTKEY_NEXT_GROUP);
}

void ControlService::PreviousGroup() {
    dialog_->OnHotKey(HOTKEY_PREV_GROUP);
}

int ControlService::ActiveGroup() {
    return g_nActiveGroup;
}

void ControlService::CommandLine(const QStringList& arguments) {
    if (arguments.contains("--next-group")) {
        NextGroup();
    } else if (arguments.contains("--previous-group")) {
        PreviousGroup();
    } else {
        dialog_->showNormal();
        dialog_->raise();
        dialog_->activateWindow();
    }
}

ControlName TakeControlName() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return ControlName::NoBus;
    // Fails when another program holds the name; nobody queues for it or takes it over.
    return bus.registerService(kControlService) ? ControlName::Owned : ControlName::OwnedByAnother;
}

bool CallRunningProgram(const QString& method, const QVariantList& arguments, QString& problem) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        problem = "there is no session bus (DBUS_SESSION_BUS_ADDRESS)";
        return false;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kControlService, kControlPath, kControlService, method);
    call.setArguments(arguments);
    QDBusMessage reply = bus.call(call);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        problem = reply.errorName() == "org.freedesktop.DBus.Error.ServiceUnknown"
                      ? QString("no Zorvane is running in this session")
                      : reply.errorMessage();
        return false;
    }
    return true;
}
