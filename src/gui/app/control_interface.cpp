#include "gui/app/control_interface.h"

#include <cstdio>

#include "commands/command_table.h"
#include "commands/group_choice.h"
#include "core/control_lines.h"
#include "gui/app/local_control_channel.h"
#include "gui/main_window/group_hot_keys.h"
#include "gui/main_window/main_dialog.h"
#include "platform/control_calls.h"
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
    // Set before the loop, so that a step arriving while OnHotKey runs goes straight to the dialog
    // and does not grow the list being walked.
    ready_ = true;
    for (int hotKey : pendingSteps_)
        dialog_->OnHotKey(hotKey);
    pendingSteps_.clear();
}

int ControlService::ActiveGroup() {
    return g_nActiveGroup;
}

QString ControlService::SelectGroup(const QString& name) {
    if (!ready_)
        return "Zorvane is starting and has no groups yet; choose the group once it has started";
    // The groups change on this thread only: reading them needs no lock.
    std::string problem;
    std::optional<int> group = GroupNamedByUser(name.toStdString(), problem);
    if (!group)
        return QString::fromStdString(problem);
    dialog_->MakeGroupActive(*group);
    dialog_->ShowGroupChange(*group);
    return {};
}

QString ControlService::DataFolder() {
    return runOptions_.value(0);
}

QString ControlService::CommandLine(const QStringList& arguments, const QStringList& runOptions) {
    if (runOptions != runOptions_) {
        const QStringList what = {"the data folder", "the receiver"};
        QStringList differences;
        // Both lists have the order RunOptions gives. A second start with /b against a running /a
        // reads: the data folder /a (not /b).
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
        ChannelName(), [this](const std::string& line) { return Carry(line); }, problem);
    if (!listening)
        std::fprintf(stderr, "zorvane: the control interface: %s\n", problem.toUtf8().constData());
    return listening;
}

std::string ControlService::Carry(const std::string& line) {
    auto texts = [](const std::vector<std::string>& items) {
        QStringList list;
        for (const std::string& item : items)
            list << QString::fromStdString(item);
        return list;
    };
    ControlMethods methods;
    methods.nextGroup = [this] { NextGroup(); };
    methods.previousGroup = [this] { PreviousGroup(); };
    methods.activeGroup = [this] { return ActiveGroup(); };
    methods.selectGroup = [this](const std::string& name) {
        return SelectGroup(QString::fromStdString(name)).toStdString();
    };
    methods.dataFolder = [this] { return DataFolder().toStdString(); };
    methods.commandLine = [this, texts](const std::vector<std::string>& arguments,
                                        const std::vector<std::string>& runOptions) {
        return CommandLine(texts(arguments), texts(runOptions)).toStdString();
    };
    return AnswerControlCall(methods, line);
}

bool CallOverLocalChannel(const QString& method, const QVariantList& arguments, QString& problem,
                          QVariant* answer) {
    std::vector<std::string> fields = {method.toStdString()};
    for (const QVariant& argument : arguments) {
        if (argument.typeId() != QMetaType::QStringList) {
            fields.push_back(argument.toString().toStdString());
            continue;
        }
        std::vector<std::string> items;
        for (const QString& item : argument.toStringList())
            items.push_back(item.toStdString());
        AppendControlList(fields, items);
    }
    std::string value;
    if (!LocalControlChannel::Call(ChannelName(), fields, value, problem))
        return false;
    if (answer)
        *answer = QString::fromStdString(value);
    return true;
}

// A replay hides the device, so with a recording the device makes no difference to the comparison.
QStringList RunOptions(const std::string& dataFolder, const std::optional<std::string>& device,
                       const std::optional<std::string>& replay) {
    auto named = [](const std::optional<std::string>& value) {
        return value ? QString::fromStdString(*value) : QString("the configured port");
    };
    return {QString::fromStdString(dataFolder),
            replay ? "the recording " + named(replay) : named(device)};
}
