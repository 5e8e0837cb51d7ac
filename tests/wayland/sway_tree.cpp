/*
 * Asks the running sway for its window tree through swaymsg and flattens the JSON into a list of
 * SwayView. Nothing is kept between calls: each query starts swaymsg again, so callers can poll
 * for changes.
 */
#include "sway_tree.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>

#include "test_client.h"

namespace {

// The unique_ptr closes the pipe with pclose on return. The result is empty when the pipe cannot
// be opened.
std::string ReadTree() {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen("swaymsg -t get_tree", "r"), pclose);
    if (!pipe)
        return "";
    std::string text;
    char buffer[4096];
    while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe.get()))
        text.append(buffer, read);
    return text;
}

void CollectViews(const nlohmann::json& node, std::vector<SwayView>& views) {
    if (node.value("type", "") == "con" || node.value("type", "") == "floating_con") {
        // Containers that merely group windows have no pid and are skipped, but their children are
        // still visited below.
        if (node.contains("pid") && node.contains("window_rect")) {
            const nlohmann::json& outer = node["rect"];
            const nlohmann::json& inner = node["window_rect"];
            SwayView view;
            if (node.contains("app_id") && node["app_id"].is_string())
                view.appId = node["app_id"];
            if (node.contains("name") && node["name"].is_string())
                view.name = node["name"];
            view.focused = node.value("focused", false);
            // The content's place is relative to the container: a rect at x 100 with a window_rect
            // at x 2 gives 102.
            view.x = outer.value("x", 0) + inner.value("x", 0);
            view.y = outer.value("y", 0) + inner.value("y", 0);
            view.width = inner.value("width", 0);
            view.height = inner.value("height", 0);
            views.push_back(view);
        }
    }
    for (const char* children : {"nodes", "floating_nodes"}) {
        if (node.contains(children))
            for (const nlohmann::json& child : node[children])
                CollectViews(child, views);
    }
}

}  // namespace

std::vector<SwayView> SwayViews() {
    std::vector<SwayView> views;
    CollectViews(nlohmann::json::parse(ReadTree(), nullptr, false), views);
    return views;
}

// A focused window without an app id gives "" too.
std::string FocusedAppId() {
    for (const SwayView& view : SwayViews())
        if (view.focused)
            return view.appId;
    return "";
}

bool SwayCommand(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {"swaymsg", "--"};  // the message may start with "-"
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunProgram(command);
}
