/*
 * Carries out requests from outside the window on the main dialog. Both group steps go through one
 * helper, which sends the dialog a hot-key number, or holds it back until Ready has run. A second
 * program's command line is first compared with this program's run options and acted on only when
 * they match.
 */
#include "gui/app/control_interface.h"

#include "commands/command_table.h"
#include "gui/main_window/group_hot_keys.h"
#include "gui/main_window/main_dialog.h"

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

// A replay hides the device, so with a recording the device makes no difference to the comparison.
QStringList RunOptions(const std::string& dataFolder, const std::optional<std::string>& device,
                       const std::optional<std::string>& replay) {
    auto named = [](const std::optional<std::string>& value) {
        return value ? QString::fromStdString(*value) : QString("the configured port");
    };
    return {QString::fromStdString(dataFolder),
            replay ? "the recording " + named(replay) : named(device)};
}
