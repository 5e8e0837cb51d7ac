#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "capture/edge_source.h"
#include "support/eventually.h"
#include "support/recording_host.h"

// A receiver driven by the test: each pushed step is handed out by one wait. A step with a clock
// value sets the fake clock before the edge is returned (a serial line's timing); a wait with no
// step blocks until one is pushed or Release() is called.
class ScriptedSource : public EdgeSource {
  public:
    struct Step {
        Edge edge;
        std::optional<std::int64_t> clockCounter;
    };

    explicit ScriptedSource(FakeClock* clock = nullptr, bool startSucceeds = true)
        : clock_(clock), startSucceeds_(startSucceeds) {}

    std::string Name() const override { return "COM1"; }
    bool Start() override { return startSucceeds_; }

    Edge WaitForEdge() override {
        std::unique_lock lock(mutex_);
        ++waits_;
        changed_.wait(lock, [this] { return released_ || !steps_.empty(); });
        if (released_) {
            released_ = false;
            return EdgeOfKind(Edge::Kind::Released);
        }
        Step step = steps_.front();
        steps_.pop_front();
        if (step.clockCounter && clock_)
            clock_->counter = *step.clockCounter;
        return step.edge;
    }

    void Release() override {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
            ++releases_;
        }
        changed_.notify_all();
    }

    void PushClockEdge(std::int64_t counter) { Push({Edge{}, counter}); }
    void PushElapsed(std::uint32_t elapsed, bool afterGap = false) {
        Push({MeasuredChange(elapsed, afterGap), std::nullopt});
    }
    void PushKind(Edge::Kind kind) { Push({EdgeOfKind(kind), std::nullopt}); }

    int Waits() {
        std::lock_guard lock(mutex_);
        return waits_;
    }

  private:
    void Push(Step step) {
        {
            std::lock_guard lock(mutex_);
            steps_.push_back(step);
        }
        changed_.notify_all();
    }

    FakeClock* clock_;
    bool startSucceeds_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Step> steps_;
    bool released_ = false;
    int waits_ = 0;
    int releases_ = 0;
};
