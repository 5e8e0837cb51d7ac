#pragma once

#include <optional>
#include <string>
#include <vector>

// A window as a window backend sees it, for choosing one by hand.
struct ListedWindow {
    std::string windowClass;  // the class part of WM_CLASS, the Wayland app id, the window class
    std::string title;
};

// Lists the desktop's top-level windows, front first where the backend knows the order.
class WindowLister {
  public:
    virtual ~WindowLister() = default;
    // std::nullopt when this session does not show its windows to other programs.
    virtual std::optional<std::vector<ListedWindow>> ListWindows() = 0;
};
