#include "recognition/recognition_worker.h"

#include <condition_variable>
#include <mutex>
#include <shared_mutex>

#include "core/program_state.h"
#include "core/text_rules.h"
#include "parport/parallel_port.h"
#include "recognition/application_launch.h"
#include "recognition/key_matcher.h"
#include "recognition/keystroke_commands.h"

namespace {

// Durations the worker has finished with, for callers that pace themselves with it.
std::mutex g_processedMutex;
std::condition_variable g_processedChanged;
std::uint64_t g_processedDurations = 0;

void MarkProcessed() {
    {
        std::lock_guard lock(g_processedMutex);
        ++g_processedDurations;
    }
    g_processedChanged.notify_all();
}

std::optional<std::uint32_t> TakeQueuedDuration() {
    std::lock_guard lock(g_csRecog);
    if (g_recogQueue.empty())
        return std::nullopt;
    std::uint32_t duration = g_recogQueue.front();
    g_recogQueue.pop_front();
    return duration;
}

// Under one shared hold of the library lock: the match, the active group and the slot copy.
std::optional<EntryToRun> MatchNewestDurations() {
    std::shared_lock lock(g_libraryLock);
    std::optional<int> key = FindMatchingKey(g_recogWindow.Durations());
    if (!key)
        return std::nullopt;
    if (g_bRepeatDelayActive) {
        g_recogWindow.Clear();
        return std::nullopt;
    }
    EntryToRun run;
    run.group = g_nActiveGroup;
    run.key = *key;
    run.keyName = g_keyNames[*key];
    if (run.key < kSlotCount && run.group >= 0 && run.group < kGroupCount)
        run.entry = g_commandTable[run.group][run.key];
    return run;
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
    texts.groupName = entry.groupName;
    texts.command = entry.commandText;
    texts.entryName = entry.entryName;
    texts.window = WindowText(entry);
    if (entry.actionKind == LaunchApplication)
        ShellOpenFile(entry.applicationPath);
}

void ShowInfo(const InfoTexts& texts) {
    int flag = g_bInfoColourToggle != 0 ? 0 : 1;
    g_bInfoColourToggle = flag;
    if (g_pMainDialog)
        g_pMainDialog->SetInfoTexts(texts, flag);
}

}  // namespace

int RecognitionThreadProc() {
    if (GetHost().raiseThreadPriority)
        GetHost().raiseThreadPriority();
    if (GetHost().keyboard)
        GetHost().keyboard->Prepare();
    while (g_bCaptureRunning) {
        g_evEdgeData.Wait();
        if (!g_bCaptureRunning)
            break;
        while (std::optional<std::uint32_t> duration = TakeQueuedDuration()) {
            ProcessDuration(*duration);
            MarkProcessed();
        }
    }
    return 1;
}

void ProcessDuration(std::uint32_t duration) {
    g_recogWindow.PushBack(duration);
    if (g_recogWindow.Size() > RecognitionWindow::kCapacity)
        g_recogWindow.PopFront();
    if (std::optional<EntryToRun> run = MatchNewestDurations())
        ExecuteEntry(*run);
}

void ExecuteEntry(const EntryToRun& run) {
    if (g_bDebugMode)
        g_debugFile.Write("############## NEW KEY ############# \n");
    if (!run.entry) {
        g_recogWindow.Clear();
        return;
    }
    const CommandEntry& entry = *run.entry;
    InfoTexts texts;
    texts.keyName = run.keyName;
    if (entry.commandInUse != 0)
        RunCommand(entry, texts);
    if (entry.portInUse == 1) {
        WriteDataByte(entry.portData);
        texts.portData = FormatHexByte(entry.portData);
    }
    ShowInfo(texts);
    g_recogWindow.Clear();
    if (entry.repeatDelayEnabled == 1) {
        g_bRepeatDelayActive = 1;
        if (g_pMainDialog)
            g_pMainDialog->StartRepeatDelayTimer(g_nRepeatDelay);
    }
}

std::uint64_t ProcessedDurationCount() {
    std::lock_guard lock(g_processedMutex);
    return g_processedDurations;
}

void WaitUntilProcessed(std::uint64_t count) {
    std::unique_lock lock(g_processedMutex);
    g_processedChanged.wait(
        lock, [count] { return g_processedDurations >= count || !g_bCaptureRunning; });
}

void WakeProcessedWaiters() {
    std::lock_guard lock(g_processedMutex);
    g_processedChanged.notify_all();
}
