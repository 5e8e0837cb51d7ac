#include "recognition/press_tracker.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <shared_mutex>
#include <utility>
#include <vector>

#include "core/main_window_host.h"
#include "core/press_listener.h"
#include "keys/key_library.h"
#include "recognition/key_matcher.h"
#include "recognition/press_frames.h"
#include "recognition/recognition_worker.h"
#include "settings/settings_in_force.h"

namespace {

struct OpenPress {
    KeyMatch match;
    std::uint64_t startedAt = 0;     // the end of its first frame
    std::uint64_t lastFrameEnd = 0;  // the end of its newest frame
    bool repeatFrameSeen = false;    // the remote sends repeat frames, not the frame again
    unsigned frames = 1;             // its frames so far
};

// A frame that only the silence after it decides: a key's frame that may be the beginning of a
// longer key's frame, or a repeat frame of the press that may be the beginning of a frame.
struct WaitingKey {
    KeyMatch match;
    std::uint64_t frameStart = 0;
    std::uint64_t frameEnd = 0;
    std::size_t windowStart = 0;  // where the frame begins in the window
    std::size_t length = 0;       // its durations
    std::uint64_t deadline = 0;   // decided for it when no edge comes by then
    bool repeatFrame = false;
};

// What a duration led to, carried out once the library lock is released.
struct Event {
    std::optional<EntryToRun> run;
    std::size_t unmatchedDurations = 0;
    std::uint64_t unmatchedLength = 0;
    std::optional<RecognisedFrame> frame;  // told before the entry runs
};
using Events = std::vector<Event>;

// The presses as the thread that recognises sees them; that thread alone reads and writes them.
std::uint64_t g_clock = 0;
std::optional<OpenPress> g_press;
std::optional<WaitingKey> g_waiting;
std::size_t g_unmatchedDurations = 0;  // since the last recognised frame or silence
std::uint64_t g_unmatchedStart = 0;
bool g_silenceAfterFrame = false;  // the next duration is the silence after a recognised frame

std::uint64_t Sum(std::span<const std::uint32_t> durations) {
    return std::accumulate(durations.begin(), durations.end(), std::uint64_t{0});
}

std::uint64_t Since(std::uint64_t later, std::uint64_t earlier) {
    return later > earlier ? later - earlier : 0;
}

std::uint64_t RepeatDelayUnits() {
    const int milliseconds = g_nRepeatDelay;
    return std::uint64_t(std::max(milliseconds, 0)) * 1000;
}

void FrameRecognised() {
    g_recogWindow.Clear();
    g_unmatchedDurations = 0;
    g_silenceAfterFrame = true;
}

void StartPress(const KeyMatch& match, std::uint64_t frameEnd, Events& events) {
    g_press = OpenPress{match, frameEnd, frameEnd, false};
    FrameRecognised();
    Event event;
    event.frame = FrameOfKey(match.key, 0);
    if (!g_bRepeatDelayActive)
        event.run = EntryOfKey(match.key);
    events.push_back(std::move(event));
}

// A held button's frame: the entry runs again once the press has lasted the repeat delay,
// unless it runs once per press.
void ContinuePress(std::uint64_t frameEnd, bool repeatFrame, Events& events) {
    g_press->lastFrameEnd = frameEnd;
    g_press->repeatFrameSeen = g_press->repeatFrameSeen || repeatFrame;
    FrameRecognised();
    Event event;
    event.frame = FrameOfKey(g_press->match.key, g_press->frames++);
    if (Since(frameEnd, g_press->startedAt) >= RepeatDelayUnits() && !g_bRepeatDelayActive) {
        EntryToRun run = EntryOfKey(g_press->match.key);
        // A group action runs once per press: held, it would run through the groups.
        if (run.entry && run.entry->repeatDelayEnabled != 1 &&
            run.entry->groupAction.kind == GroupAction::Kind::NoChange)
            event.run = std::move(run);
    }
    events.push_back(std::move(event));
}

// Whether a frame that began then comes soon enough after the press's newest frame.
bool WithinPressGap(std::uint64_t frameStart) {
    return Since(frameStart, g_press->lastFrameEnd) <= PressGapLimitOf(g_press->match.key);
}

bool Continues(const KeyMatch& match, std::uint64_t frameStart) {
    if (!g_press || g_press->match.key != match.key || g_press->match.twin != match.twin)
        return false;
    // A remote that sends repeat frames while its button is held sends the frame again only
    // for a new press.
    const bool sendsRepeatFrames =
        g_press->repeatFrameSeen || (match.key < static_cast<int>(g_keyPresses.size()) &&
                                     !g_keyPresses[match.key].repeatFrames.empty());
    return !sendsRepeatFrames && WithinPressGap(frameStart);
}

void Decide(const KeyMatch& match, std::uint64_t frameStart, std::uint64_t frameEnd,
            Events& events) {
    if (Continues(match, frameStart))
        ContinuePress(frameEnd, false, events);
    else
        StartPress(match, frameEnd, events);
}

// The waiting frame was whole after all; what came after it stays in the window.
void DecideWaiting(Events& events) {
    const WaitingKey waiting = *g_waiting;
    g_waiting.reset();
    std::span<const std::uint32_t> window = g_recogWindow.Durations();
    const std::size_t after = waiting.windowStart + waiting.length;
    std::vector<std::uint32_t> rest(window.begin() + std::min(after, window.size()), window.end());
    if (!waiting.repeatFrame)
        Decide(waiting.match, waiting.frameStart, waiting.frameEnd, events);
    else if (g_press)
        ContinuePress(waiting.frameEnd, true, events);
    g_recogWindow.Clear();
    for (std::uint32_t duration : rest)
        g_recogWindow.PushBack(duration);
}

void OnFrame(const KeyMatch& match, Events& events) {
    std::span<const std::uint32_t> window = g_recogWindow.Durations();
    const std::size_t length = KeyFrame(match.key).size();
    const std::uint64_t frameStart = g_clock - Sum(window.last(length));
    if (std::optional<std::uint32_t> wait = LongerKeyWait(match.key, window, length)) {
        g_waiting =
            WaitingKey{match, frameStart, g_clock, window.size() - length, length, g_clock + *wait};
        g_unmatchedDurations = 0;
        return;
    }
    Decide(match, frameStart, g_clock, events);
}

void KeepWaiting(Events& events) {
    std::span<const std::uint32_t> window = g_recogWindow.Durations();
    if (std::optional<KeyMatch> match = FindKeyMatch(window);
        match && match->key != g_waiting->match.key) {
        // A frame wholly after the waiting one: that one ended its press first.
        const std::size_t frameEnd = g_waiting->windowStart + g_waiting->length;
        if (window.size() - KeyFrame(match->key).size() >= frameEnd)
            DecideWaiting(events);
        g_waiting.reset();
        OnFrame(*match, events);
        return;
    }
    const std::size_t sinceStart = window.size() - std::min(window.size(), g_waiting->windowStart);
    if (std::optional<std::uint32_t> wait =
            LongerKeyWait(g_waiting->match.key, window, sinceStart)) {
        g_waiting->deadline = g_clock + *wait;
        return;
    }
    DecideWaiting(events);
}

void Recognise(Events& events) {
    if (g_waiting && !g_waiting->repeatFrame) {
        KeepWaiting(events);
        return;
    }
    g_waiting.reset();  // more of a frame came after the repeat frame: it was none
    std::span<const std::uint32_t> window = g_recogWindow.Durations();
    if (std::optional<KeyMatch> match = FindKeyMatch(window)) {
        OnFrame(*match, events);
        return;
    }
    if (!g_press)
        return;
    const int key = g_press->match.key;
    if (const std::size_t length = MatchingRepeatFrame(key, window)) {
        const std::uint64_t frameStart = g_clock - Sum(window.last(length));
        if (WithinPressGap(frameStart))
            g_waiting = WaitingKey{g_press->match,
                                   frameStart,
                                   g_clock,
                                   window.size() - length,
                                   length,
                                   g_clock + LongestSpaceInFrames(key),
                                   true};
    }
}

void PassQuietTimeLocked(std::uint64_t until, Events& events) {
    if (g_waiting && until > g_waiting->deadline)
        DecideWaiting(events);
    if (g_unmatchedDurations > 0 && Since(until, g_clock) >= kShortestPressGap) {
        events.push_back(
            {std::nullopt, g_unmatchedDurations, g_clock - g_unmatchedStart, std::nullopt});
        g_unmatchedDurations = 0;
    }
}

void CountUnmatched(std::uint32_t duration) {
    if (std::exchange(g_silenceAfterFrame, false) || duration >= kShortestPressGap) {
        g_unmatchedDurations = 0;  // the silence before a burst
        return;
    }
    if (g_unmatchedDurations++ == 0)
        g_unmatchedStart = g_clock - duration;
}

void CarryOut(Events& events) {
    for (Event& event : events) {
        if (event.frame)
            ReportFrame(*event.frame);
        if (event.run)
            RunEntry(*event.run);
        else if (!event.frame && g_pMainDialog)
            g_pMainDialog->BurstUnmatched(event.unmatchedDurations, event.unmatchedLength);
    }
}

}  // namespace

void TrackDuration(std::uint32_t duration) {
    Events events;
    {
        std::shared_lock lock(g_libraryLock);
        const std::uint64_t arrival = g_clock + duration;
        PassQuietTimeLocked(arrival, events);
        g_clock = arrival;
        g_recogWindow.PushBack(duration);
        if (g_recogWindow.Size() > RecognitionWindow::kCapacity)
            g_recogWindow.PopFront();
        CountUnmatched(duration);
        Recognise(events);
    }
    CarryOut(events);
}

std::optional<std::uint64_t> QuietDeadline() {
    std::optional<std::uint64_t> deadline;
    if (g_waiting)
        deadline = g_waiting->deadline + 1;
    if (g_unmatchedDurations > 0)
        deadline = std::min(deadline.value_or(~std::uint64_t{0}), g_clock + kShortestPressGap);
    return deadline;
}

void PassQuietTime(std::uint64_t until) {
    Events events;
    {
        std::shared_lock lock(g_libraryLock);
        PassQuietTimeLocked(until, events);
    }
    CarryOut(events);
}

void EndPresses() {
    PassQuietTime(std::numeric_limits<std::uint64_t>::max());
    g_press.reset();
}

std::uint64_t RecognitionClock() {
    return g_clock;
}

void ResetPresses() {
    g_clock = 0;
    g_press.reset();
    g_waiting.reset();
    g_unmatchedDurations = 0;
    g_unmatchedStart = 0;
    g_silenceAfterFrame = false;
}
