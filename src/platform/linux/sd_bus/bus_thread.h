#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/linux/sd_bus/bus_message.h"
#include "platform/linux/session/serving_thread.h"
#include "platform/linux/unique_fd.h"

// What to poll for before the bus has more to process.
ServingThread::Wait NextBusWait(sd_bus* bus);
// Dispatches everything the bus has received or queued.
void ProcessPending(sd_bus* bus);

// A session-bus connection of its own, served on a thread of its own: the thread dispatches the
// bus's messages (signals, replies, calls of our objects) and runs the tasks handed to it, in the
// order they came. The bus is used on that thread only.
class BusThread {
  public:
    BusThread();
    // Runs the tasks still queued, then ends the thread and closes the bus.
    ~BusThread();
    BusThread(const BusThread&) = delete;
    BusThread& operator=(const BusThread&) = delete;

    // False when the session has no bus; Post then runs nothing.
    bool Connected() const { return bus_ != nullptr; }
    sd_bus* Bus() const { return bus_.get(); }

    // Runs task on the bus's thread; safe from any thread.
    void Post(std::function<void()> task);
    // Returns once every task posted before has run. Not on the bus's thread.
    void Drain();

  private:
    void Loop();
    bool RunTasks();  // false once told to stop
    void Wake();

    BusPtr bus_;
    UniqueFd wake_;  // an eventfd, written when a task comes
    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;  // under mutex_
    bool stopping_ = false;                    // under mutex_
    std::thread thread_;
};
