#include "platform/linux/uinput/uinput_device.h"

#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>

namespace {

// The key codes a keyboard may send: everything below the buttons, and the keys above them
// (media, browser and programmable keys) without the game pads' buttons, so that nobody takes
// the device for a mouse or a joystick.
bool IsKeyboardKey(int code) {
    const bool gamePad = (code >= BTN_DPAD_UP && code <= BTN_DPAD_RIGHT) ||
                         (code >= BTN_TRIGGER_HAPPY && code <= BTN_TRIGGER_HAPPY40);
    return (code >= KEY_ESC && code < BTN_MISC) || (code >= KEY_OK && code <= KEY_MAX && !gamePad);
}

}  // namespace

UinputDevice::~UinputDevice() {
    if (created_)
        ioctl(fd_.Get(), UI_DEV_DESTROY);
}

bool UinputDevice::Create() {
    fd_.Reset(open(kPath, O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!fd_) {
        failure_ = UinputRefusal(errno);
        return false;
    }
    if (!SetUp() || ioctl(fd_.Get(), UI_DEV_CREATE) != 0) {
        failure_ = std::string(kPath) + ": the virtual keyboard could not be made: " +
                   std::strerror(errno);
        fd_.Reset();
        return false;
    }
    created_ = true;
    return true;
}

bool UinputDevice::SetUp() {
    const int fd = fd_.Get();
    if (ioctl(fd, UI_SET_EVBIT, EV_KEY) != 0 || ioctl(fd, UI_SET_EVBIT, EV_LED) != 0)
        return false;
    for (int code = 0; code <= KEY_MAX; ++code) {
        if (IsKeyboardKey(code) && ioctl(fd, UI_SET_KEYBIT, code) != 0)
            return false;
    }
    for (int light : {LED_NUML, LED_CAPSL, LED_SCROLLL}) {
        if (ioctl(fd, UI_SET_LEDBIT, light) != 0)
            return false;
    }
    uinput_setup setup{};
    setup.id.bustype = BUS_VIRTUAL;
    std::strncpy(setup.name, kName, UINPUT_MAX_NAME_SIZE - 1);
    return ioctl(fd, UI_DEV_SETUP, &setup) == 0;
}

std::string UinputRefusal(int error) {
    std::string text = std::string(UinputDevice::kPath) + ": " + std::strerror(error);
    if (error == EACCES || error == EPERM)
        return text + " (Zorvane's udev rule 60-zorvane.rules gives /dev/uinput to the user at "
                      "the seat: install it, then run udevadm trigger --name-match=uinput as "
                      "root or start the computer again)";
    if (error == ENOENT || error == ENODEV || error == ENXIO)
        return text + " (the kernel's uinput module is not loaded: modprobe uinput as root; "
                      "Zorvane's zorvane-uinput.conf in modules-load.d loads it at "
                      "every start)";
    return text;
}

std::string UinputAccessProblem() {
    UniqueFd fd(open(UinputDevice::kPath, O_RDWR | O_NONBLOCK | O_CLOEXEC));
    return fd ? std::string() : UinputRefusal(errno);
}
