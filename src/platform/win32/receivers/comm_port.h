#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/win32/unique_handle.h"

// The communications calls a serial receiver makes on its port, named as the Win32 calls they
// stand for. A test can stand in for the port, which Wine cannot give: its serial ports carry no
// modem-line events on a pseudo-terminal.
class CommPort {
  public:
    virtual ~CommPort() = default;
    virtual bool GetState(DCB& settings) = 0;                     // GetCommState
    virtual bool SetState(const DCB& settings) = 0;               // SetCommState
    virtual bool Escape(DWORD function) = 0;                      // EscapeCommFunction
    virtual bool SetMask(DWORD events) = 0;                       // SetCommMask
    virtual bool GetModemStatus(DWORD& lines) = 0;                // GetCommModemStatus
    virtual bool WaitEvent(DWORD& events, OVERLAPPED& wait) = 0;  // WaitCommEvent, overlapped
    virtual bool WaitResult(OVERLAPPED& wait, bool block) = 0;    // GetOverlappedResult
    virtual void Cancel(OVERLAPPED* wait) = 0;                    // CancelIoEx; null: all
};

// A COM port of this machine, opened exclusively for overlapped waits.
class SystemCommPort : public CommPort {
  public:
    // Null, with GetLastError() set, when the port cannot be opened. portName: "COM1" or
    // "\\.\COM12".
    static std::unique_ptr<SystemCommPort> Open(const std::string& portName);

    bool GetState(DCB& settings) override { return GetCommState(port_.Get(), &settings); }
    bool SetState(const DCB& settings) override {
        DCB copy = settings;
        return SetCommState(port_.Get(), &copy);
    }
    bool Escape(DWORD function) override { return EscapeCommFunction(port_.Get(), function); }
    bool SetMask(DWORD events) override { return SetCommMask(port_.Get(), events); }
    bool GetModemStatus(DWORD& lines) override { return GetCommModemStatus(port_.Get(), &lines); }
    bool WaitEvent(DWORD& events, OVERLAPPED& wait) override {
        return WaitCommEvent(port_.Get(), &events, &wait);
    }
    bool WaitResult(OVERLAPPED& wait, bool block) override {
        DWORD ignored = 0;
        return GetOverlappedResult(port_.Get(), &wait, &ignored, block);
    }
    void Cancel(OVERLAPPED* wait) override { CancelIoEx(port_.Get(), wait); }

  private:
    explicit SystemCommPort(UniqueHandle port) : port_(std::move(port)) {}

    UniqueHandle port_;
};
