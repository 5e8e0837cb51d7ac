/*
 * Opens a serial port as a source of edges, keeping a text for the last failure, and lists the
 * ports found in the registry.
 */
#include "platform/win32/receivers/receiver_opener.h"

#include <windows.h>

#include <algorithm>

#include "platform/win32/receivers/serial_line_source.h"
#include "platform/win32/wide_text.h"

std::unique_ptr<EdgeSource> Win32ReceiverOpener::OpenPort(const std::string& portName,
                                                          std::uint32_t commMask) {
    std::unique_ptr<SerialLineSource> source;
    if (std::unique_ptr<SystemCommPort> port = SystemCommPort::Open(portName))
        source = SerialLineSource::Open(std::move(port), portName, commMask);
    // A successful open empties the text, so an earlier failure does not linger.
    lastFailure_ = source ? "" : portName + ": " + SystemErrorText(GetLastError());
    return source;
}

std::vector<ReceiverDevice> Win32ReceiverOpener::ListReceivers() const {
    std::vector<ReceiverDevice> ports;
    HKEY map = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &map) !=
        ERROR_SUCCESS)
        return ports;
    for (DWORD index = 0;; ++index) {
        wchar_t device[256], name[64];
        // The first length counts characters and the second bytes. Both are set anew in each round
        // because the call overwrites them with the sizes it found.
        DWORD deviceLength = 256, nameBytes = sizeof name, type = 0;
        if (RegEnumValueW(map, index, device, &deviceLength, nullptr, &type,
                          reinterpret_cast<BYTE*>(name), &nameBytes) != ERROR_SUCCESS)
            break;
        if (type != REG_SZ)
            continue;
        ReceiverDevice port;
        // Registry text may or may not end in a null, so the length stops at the first null or at
        // the end of the data.
        port.path = Narrow(std::wstring_view(name, wcsnlen(name, nameBytes / sizeof(wchar_t))));
        port.description = "serial port (" + Narrow(device) + ")";
        // COM1 to COM4 get index 0 to 3, so "COM3" gives 2; "COM12" has five characters and is
        // passed over.
        if (port.path.size() == 4 && port.path.starts_with("COM") && port.path[3] >= '1' &&
            port.path[3] <= '4')
            port.comIndex = port.path[3] - '1';
        ports.push_back(port);
    }
    RegCloseKey(map);
    std::sort(ports.begin(), ports.end(), [](const ReceiverDevice& a, const ReceiverDevice& b) {
        // Shorter names go first, which puts COM9 before COM10.
        return a.path.size() != b.path.size() ? a.path.size() < b.path.size() : a.path < b.path;
    });
    return ports;
}
