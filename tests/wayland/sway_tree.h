#pragma once

#include <string>
#include <vector>

// A window as sway shows it (swaymsg -t get_tree): where its content lies on the output.
struct SwayView {
    std::string appId;
    std::string name;  // the title
    bool focused = false;
    int x = 0, y = 0, width = 0, height = 0;
};

// The windows of the running sway (SWAYSOCK), tiled and floating.
std::vector<SwayView> SwayViews();

// The app id of the window sway has focused; "" when none.
std::string FocusedAppId();

// Runs swaymsg with these arguments; true when it succeeded.
bool SwayCommand(const std::vector<std::string>& arguments);
