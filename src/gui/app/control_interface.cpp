#include "gui/app/control_interface.h"

#include <cstdio>

#include "commands/command_table.h"
#include "gui/app/local_control_channel.h"
#include "gui/main_window/group_hot_keys.h"
#include "gui/main_window/main_dialog.h"
#include "platform/session_instance.h"

namespace {

QString ChannelName() {
    return QString::fromStdString(SessionControlName());
}

}  // namespace

ControlService::ControlService(CMainDialog* dialog, QStringList runOptions)
    : dialog_(dialog), runOptions_(std::move(runOptions)) {}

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

bool ControlService::PublishLocally() {
    auto* channel = new LocalControlChannel(this);
    QString problem;
    const bool listening = channel->Listen(
        ChannelName(),
        [this](const QString& method, const QVariantList& arguments, QVariant& answer) {
            return Carry(method, arguments, answer);
        },
        problem);
    if (!listening)
        std::fprintf(stderr, "zorvane: the control interface: %s\n", problem.toUtf8().constData());
    return listening;
}

bool ControlService::Carry(const QString& method, const QVariantList& arguments, QVariant& answer) {
    if (method == "NextGroup")
        NextGroup();
    else if (method == "PreviousGroup")
        PreviousGroup();
    else if (method == "ActiveGroup")
        answer = ActiveGroup();
    else if (method == "CommandLine" && arguments.size() == 2)
        answer = CommandLine(arguments[0].toStringList(), arguments[1].toStringList());
    else
        return false;
    return true;
}

bool CallOverLocalChannel(const QString& method, const QVariantList& arguments, QString& problem,
                          QVariant* answer) {
    return LocalControlChannel::Call(ChannelName(), method, arguments, problem, answer);
}

QStringList RunOptions(const std::string& dataFolder, const std::optional<std::string>& device,
                       const std::optional<std::string>& replay) {
    auto named = [](const std::optional<std::string>& value) {
        return value ? QString::fromStdString(*value) : QString("the configured port");
    };
    return {QString::fromStdString(dataFolder),
            replay ? "the recording " + named(replay) : named(device)};
}
