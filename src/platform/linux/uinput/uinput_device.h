#pragma once

#include <string>

#include "platform/linux/unique_fd.h"

// A keyboard of the kernel's own, made through /dev/uinput: it has every key and the three lock
// lights, and whoever reads keyboards (the console, the display server, the compositor) takes its
// keys as a keyboard's. The device is removed when this object is destroyed.
class UinputDevice {
  public:
    static constexpr const char* kPath = "/dev/uinput";
    static constexpr const char* kName = "Zorvane virtual keyboard";

    UinputDevice() = default;
    ~UinputDevice();
    UinputDevice(const UinputDevice&) = delete;
    UinputDevice& operator=(const UinputDevice&) = delete;

    // Makes the device; false when that failed, with the reason in Failure().
    bool Create();
    // Where the key events are written and the lights' states are read.
    int Descriptor() const { return fd_.Get(); }
    const std::string& Failure() const { return failure_; }

  private:
    bool SetUp();

    UniqueFd fd_;
    bool created_ = false;
    std::string failure_;
};

// Why /dev/uinput cannot be opened for writing, with what to do about it, for the error number
// the open gave ("/dev/uinput: Permission denied (...)").
std::string UinputRefusal(int error);

// Opens /dev/uinput once and closes it again; empty when it opens, else UinputRefusal's text.
std::string UinputAccessProblem();
