#include "gui/app/control_interface.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include "commands/command_table.h"
#include "gui/main_window/group_hot_keys.h"
#include "gui/main_window/main_dialog.h"

ControlService::ControlService(CMainDialog* dialog, QStringList runOptions)
    : dialog_(dialog), runOptions_(std::move(runOptions)) {}

bool ControlService::Publish() {
    return QDBusConnection::sessionBus().registerObject(kControlPath, this,
                                                        QDBusConnection::ExportAllSlots);
}

void ControlService::NextGroup() {
    StepGroup(HOTKEY_NEXT_GROUP);
}

void ControlService::PreviousGroup() {
    StepGroup(HOTKEY_PREV_GROUP);
}

void ControlService::StepGroup(int hotKey) {
    if (ready_)
        dialog_->OnHotKey(hotKey);
    else
        pendingSteps_.push_back(hotKey);
}

void ControlService::Ready() {
    ready_ = true;
    for (int hotKey : pendingSteps_)
        dialog_->OnHotKey(hotKey);
    pendingSteps_.clear();
}

int ControlService::ActiveGroup() {
    return g_nActiveGroup;
}

QString ControlService::CommandLine(const QStringList& arguments, const QStringList& runOptions) {
    if (runOptions != runOptions_) {
        const QStringList what = {"the data folder", "the receiver"};
        QStringList differences;
        for (int i = 0; i < what.size() && i < runOptions.size() && i < runOptions_.size(); ++i)
            if (runOptions[i] != runOptions_[i])
                differences << what[i] + " " + runOptions_[i] + " (not " + runOptions[i] + ")";
        return "Zorvane already runs in this session, with " + differences.join(", ") +
               "; end it first to start it otherwise";
    }
    if (arguments.contains("--next-group")) {
        NextGroup();
    } else if (arguments.contains("--previous-group")) {
        PreviousGroup();
    } else {
        dialog_->showNormal();
        dialog_->raise();
        dialog_->activateWindow();
    }
    return {};
}

QStringList RunOptions(const std::string& dataFolder, const std::optional<std::string>& device,
                       const std::optional<std::string>& replay) {
    auto named = [](const std::optional<std::string>& value) {
        return value ? QString::fromStdString(*value) : QString("the configured port");
    };
    return {QString::fromStdString(dataFolder),
            replay ? "the recording " + named(replay) : named(device)};
}

ControlName TakeControlName() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return ControlName::NoBus;
    // Fails when another program holds the name; nobody queues for it or takes it over.
    return bus.registerService(kControlService) ? ControlName::Owned : ControlName::OwnedByAnother;
}

bool CallRunningProgram(const QString& method, const QVariantList& arguments, QString& problem,
                        QVariant* answer) {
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
    if (answer && !reply.arguments().isEmpty())
        *answer = reply.arguments().front();
    return true;
}
