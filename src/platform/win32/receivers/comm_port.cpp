/*
 * Opens a serial port by name and hands its handle to a new SystemCommPort.
 */
#include "platform/win32/receivers/comm_port.h"

#include "platform/win32/wide_text.h"

// "COM12" becomes "\\.\COM12"; a name that already has the prefix is used as it is.
std::unique_ptr<SystemCommPort> SystemCommPort::Open(const std::string& portName) {
    // The device namespace, so that COM10 and above open too.
    const std::wstring path =
        portName.starts_with("\\\\.\\") ? Widen(portName) : L"\\\\.\\" + Widen(portName);
    UniqueHandle port(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
    if (!port)
        return nullptr;
    return std::unique_ptr<SystemCommPort>(new SystemCommPort(std::move(port)));
}
