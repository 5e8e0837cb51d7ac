/*
 * Takes in one duration at a time and turns a matched key into keystrokes, a program start, a
 * group change or a byte on the parallel port. With g_bPresses set, TrackDuration decides when a
 * key runs and comes back to EntryOfKey, FrameOfKey, ReportFrame and RunEntry; otherwise the
 * newest durations are matched here and the result goes through ExecuteEntry. Both paths copy what
 * they need under a shared hold of g_libraryLock and run it after the release, because a group
 * action takes that lock exclusively.
 */
#include "recognition/recognition_worker.h"

#include <mutex>
#include <shared_mutex>

#include "commands/command_additions.h"
#include "commands/command_groups.h"
#include "commands/command_table.h"
#include "commands/group_choice.h"
#include "core/debug_trace.h"
#include "core/host.h"
#include "core/main_window_host.h"
#include "core/press_listener.h"
#include "core/text_rules.h"
#include "keys/key_library.h"
#include "parport/parallel_port.h"
#include "recognition/application_launch.h"
#include "recognition/key_matcher.h"
#include "recognition/keystroke_commands.h"
#include "recognition/press_tracker.h"
#include "settings/settings_in_force.h"

RecognitionWindow g_recogWindow;
std::atomic<int> g_bInfoColourToggle{1};
std::atomic<int> g_bRepeatDelayActive{0};

namespace {

// Under one shared hold of the library lock: the match, the active group and the slot copy;
// frame is the key's, also when the repeat delay keeps its entry from running.
std::optional<EntryToRun> MatchNewestDurations(std::optional<RecognisedFrame>& frame) {
    std::shared_lock lock(g_libraryLock);
    std::optional<int> key = FindMatchingKey(g_recogWindow.Durations());
    if (!key)
        return std::nullopt;
    frame = FrameOfKey(*key, 0);
    // The frame is already set at this point, so the listener still hears of a key that the delay
    // holds back. Clearing the window makes the next match start from new durations.
    if (g_bRepeatDelayActive) {
        g_recogWindow.Clear();
        return std::nullopt;
    }
    return EntryOfKey(*key);
}

std::string WindowText(const CommandEntry& entry) {
    switch (entry.actionKind) {
        case TopWindow:
            return "TOP Window";
        case SpecificWindow: {
            std::string text;
            if (entry.matchByTitle != 0)
                text = entry.targetTitle;
            if (entry.matchByClass != 0) {
                // Title "Player" and class "Frame" give "Player + Frame"; without a title the
                // class stands alone.
                if (!text.empty())
                    text += " + ";
                text += entry.targetClass;
            }
            return text;
        }
        case LaunchApplication:
            return "Launch";
        default:
            return {};
    }
}

void RunCommand(const CommandEntry& entry, InfoTexts& texts) {
    SendEntryKeys(entry);
    texts.command = entry.commandText;
    texts.entryName = entry.entryName;
    texts.window = WindowText(entry);
    if (entry.actionKind == LaunchApplication)
        ShellOpenFile(entry.applicationPath);
}

// Selects the group the entry's action names, as a hot-key does; the info texts say which group
// is active now.
void RunGroupAction(const CommandEntry& entry, InfoTexts& texts) {
    texts.entryName = entry.entryName;
    texts.command = GroupActionText(entry.groupAction);
    int group = -1;
    {
        // One exclusive hold covers both working out the group and selecting it, so neither the
        // active group nor the group count can change in between. The calling thread must not
        // still have its shared hold, or it would wait for itself.
        std::unique_lock lock(g_libraryLock);
        group = GroupSelectedBy(entry.groupAction, g_nActiveGroup, GroupCount());
        if (group >= 0) {
            ChooseGroupByHand(group);
            texts.groupName = GroupName(group);
        }
    }
    // Nothing was selected: the active group stays as it was and the main window is not told of a
    // change.
    if (group < 0) {
        texts.window = "No such group";
        return;
    }
    if (g_pMainDialog)
        g_pMainDialog->GroupSelected(group, texts.groupName);
}

// groupWithoutEntry: the active group's name when the key has no entry in it.
void ShowInfo(const InfoTexts& texts, const std::string* groupWithoutEntry) {
    // The flag flips even without a main window: after a reset to 1 the first call gives 0, the
    // next 1.
    int flag = g_bInfoColourToggle != 0 ? 0 : 1;
    g_bInfoColourToggle = flag;
    if (!g_pMainDialog)
        return;
    if (groupWithoutEntry)
        g_pMainDialog->KeyWithoutEntry(texts, *groupWithoutEntry, flag);
    else
        g_pMainDialog->SetInfoTexts(texts, flag);
}

}  // namespace

// k must be a valid index of g_keyNames, which is read without a check. The slot is copied into
// the result, so it can be used after the lock is released even if the table changes meanwhile.
EntryToRun EntryOfKey(int k) {
    EntryToRun run;
    run.group = g_nActiveGroup;
    run.key = k;
    run.keyName = g_keyNames[k];
    if (run.group >= 0 && run.group < kGroupCount)
        run.groupName = GroupName(run.group);
    if (run.key < kSlotCount && run.group >= 0 && run.group < kGroupCount)
        run.entry = g_commandTable[run.group][run.key];
    return run;
}

void ProcessDuration(std::uint32_t duration) {
    if (g_bPresses) {
        TrackDuration(duration);
        return;
    }
    g_recogWindow.PushBack(duration);
    if (g_recogWindow.Size() > RecognitionWindow::kCapacity)
        g_recogWindow.PopFront();
    std::optional<RecognisedFrame> frame;
    // A key without a slot still gives a run, only with an empty entry, so ExecuteEntry drops the
    // window for it too.
    std::optional<EntryToRun> run = MatchNewestDurations(frame);
    if (frame)
        ReportFrame(*frame);
    if (run)
        ExecuteEntry(*run);
}

RecognisedFrame FrameOfKey(int k, unsigned repeat) {
    return RecognisedFrame{k, g_keyNames[k], repeat};
}

void ReportFrame(const RecognisedFrame& frame) {
    if (PressListener* listener = GetHost().presses)
        listener->FrameRecognised(frame);
}

// Dropping the window keeps the durations of this frame from matching again. The press tracker
// calls RunEntry instead, since its window may already hold durations that came after the frame.
void ExecuteEntry(const EntryToRun& run) {
    RunEntry(run);
    g_recogWindow.Clear();
}

void RunEntry(const EntryToRun& run) {
    if (g_bDebugMode)
        g_debugFile.Write("############## NEW KEY ############# \n");
    if (!run.entry)
        return;
    const CommandEntry& entry = *run.entry;
    InfoTexts texts;
    texts.keyName = run.keyName;
    // A slot with neither command nor port in use still reaches ShowInfo, which is then given the
    // group's name to show that the key has no entry there.
    const bool inUse = entry.commandInUse != 0 || entry.portInUse == 1;
    if (inUse)
        texts.groupName = run.groupName;
    if (entry.commandInUse != 0 && entry.groupAction.kind != GroupAction::Kind::NoChange)
        RunGroupAction(entry, texts);
    else if (entry.commandInUse != 0)
        RunCommand(entry, texts);
    if (entry.portInUse == 1) {
        WriteDataByte(entry.portData);
        texts.portData = FormatHexByte(entry.portData);
    }
    ShowInfo(texts, inUse ? nullptr : &run.groupName);
    // This applies to a slot with nothing in use as well.
    if (entry.repeatDelayEnabled == 1) {
        g_bRepeatDelayActive = 1;
        if (g_pMainDialog)
            g_pMainDialog->StartRepeatDelayTimer(g_nRepeatDelay);
    }
}

void ResetRecognitionState() {
    g_recogWindow.Clear();
    g_bInfoColourToggle = 1;
    g_bRepeatDelayActive = 0;
    ResetPresses();
}
