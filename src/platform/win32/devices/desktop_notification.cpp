// Notifications on Windows: a balloon of a notification-area icon of its own, shown for the
// notification and taken away when the balloon goes, so no icon is left behind. The icon's window
// belongs to the thread of the first notification, whose message loop (Qt's on the user-interface
// thread) ends the balloon; without one, the icon goes when the process ends.

#include "platform/desktop_notification.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cwchar>

#include "platform/win32/message_window.h"
#include "platform/win32/wide_text.h"

namespace {

constexpr UINT kIconId = 1;
constexpr UINT kIconMessage = WM_APP + 1;
constexpr UINT_PTR kRemoveTimer = 1;
constexpr UINT kLongestBalloonMs = 30'000;
constexpr wchar_t kWindowClass[] = L"Zorvane.Notification";

class BalloonIcon {
  public:
    BalloonIcon() : window_(MakeMessageWindow(kWindowClass, WindowProcedure)) {}
    ~BalloonIcon() { Remove(window_); }

    void Show(const std::string& summary, const std::string& body) {
        if (!window_)
            return;
        NOTIFYICONDATAW data = IconData(window_);
        data.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE | NIF_INFO;
        data.uCallbackMessage = kIconMessage;
        data.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
        data.dwInfoFlags = NIIF_INFO;
        Copy(data.szTip, L"Zorvane");
        Copy(data.szInfoTitle, Widen(summary));
        Copy(data.szInfo, Widen(body));
        if (!Shell_NotifyIconW(NIM_MODIFY, &data) && Shell_NotifyIconW(NIM_ADD, &data)) {
            data.uVersion = NOTIFYICON_VERSION_4;
            Shell_NotifyIconW(NIM_SETVERSION, &data);
        }
        SetTimer(window_, kRemoveTimer, kLongestBalloonMs, nullptr);
    }

  private:
    static NOTIFYICONDATAW IconData(HWND window) {
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof data;
        data.hWnd = window;
        data.uID = kIconId;
        return data;
    }

    template <std::size_t N>
    static void Copy(wchar_t (&field)[N], const std::wstring& text) {
        const std::size_t length = std::min(text.size(), N - 1);
        std::wmemcpy(field, text.data(), length);
        field[length] = L'\0';
    }

    static void Remove(HWND window) {
        if (!window)
            return;
        KillTimer(window, kRemoveTimer);
        NOTIFYICONDATAW data = IconData(window);
        Shell_NotifyIconW(NIM_DELETE, &data);
    }

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
        if (message == WM_TIMER && wParam == kRemoveTimer) {
            Remove(window);
            return 0;
        }
        if (message == kIconMessage) {
            switch (LOWORD(lParam)) {
                case NIN_BALLOONTIMEOUT:
                case NIN_BALLOONUSERCLICK:
                case NIN_BALLOONHIDE:
                    Remove(window);
                    break;
                default:
                    break;
            }
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND window_ = nullptr;
};

}  // namespace

void SendDesktopNotification(const std::string& summary, const std::string& body) {
    static BalloonIcon icon;
    icon.Show(summary, body);
}

// The balloon shows one notification at a time: the next one takes its place.
struct ReplacingNotification::State {};

ReplacingNotification::ReplacingNotification() = default;

ReplacingNotification::~ReplacingNotification() = default;

void ReplacingNotification::Send(const std::string& summary, const std::string& body) {
    SendDesktopNotification(summary, body);
}
