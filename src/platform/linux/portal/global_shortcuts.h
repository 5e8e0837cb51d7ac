#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/portal/portal_request.h"
#include "platform/linux/sd_bus/bus_message.h"

// Shortcuts the desktop binds for the whole session through the GlobalShortcuts portal:
// CreateSession, then BindShortcuts with every shortcut at once (a session binds only once; a
// program makes one session at a time, its token being fixed); the desktop decides the keys, the
// preferred triggers are a wish, and the user may change them later in the desktop's settings
// (ShortcutsChanged). Activated names the shortcut pressed. Made, used and destroyed on the
// thread that serves its bus (a BusThread); the events come on that thread.
class GlobalShortcuts {
  public:
    struct Shortcut {
        std::string id;
        std::string description;       // what it does, for the desktop's settings
        std::string preferredTrigger;  // "CTRL+ALT+F9", in the XDG shortcuts format
    };
    // The keys the desktop gave each shortcut, for people; "" while the user has given it none.
    using Triggers = std::map<std::string, std::string>;
    struct Events {
        std::function<void(const std::string& id)> activated;
        std::function<void(const Triggers& triggers)> triggersChanged;
        std::function<void(const std::string& why)> failed;
    };

    // bus: null when the session has none; the shortcuts then fail at once.
    GlobalShortcuts(sd_bus* bus, std::vector<Shortcut> shortcuts, Events events);
    ~GlobalShortcuts();
    GlobalShortcuts(const GlobalShortcuts&) = delete;
    GlobalShortcuts& operator=(const GlobalShortcuts&) = delete;

  private:
    static constexpr char kSessionToken[] = "zorvane_group_hot_keys";

    static int OnActivated(sd_bus_message* signal, void* self, sd_bus_error*);
    static int OnShortcutsChanged(sd_bus_message* signal, void* self, sd_bus_error*);
    std::vector<NamedDict> Requested() const;
    void Bind();
    void TakeTriggers(const std::vector<NamedDict>& shortcuts);
    void Ask(const char* method, std::vector<DictValue> arguments, VarDict options,
             std::function<void(const VarDict&)> granted);
    // The session's path of a signal's first argument; "" when it has none.
    static std::string SessionOf(sd_bus_message* signal);

    sd_bus* bus_;
    std::vector<Shortcut> shortcuts_;
    Events events_;
    std::string session_;
    Triggers triggers_;
    SlotPtr activated_;
    SlotPtr changed_;
    std::vector<std::unique_ptr<PortalRequest>> requests_;  // two, kept to the end
};
