#include "platform/linux/portal/global_shortcuts.h"

#include "platform/linux/portal/host_registry.h"
#include "platform/linux/portal/portal_names.h"

GlobalShortcuts::GlobalShortcuts(sd_bus* bus, std::vector<Shortcut> shortcuts, Events events)
    : bus_(bus), shortcuts_(std::move(shortcuts)), events_(std::move(events)) {
    if (!bus_) {
        events_.failed("the desktop portal failed: the session bus cannot be reached");
        return;
    }
    RegisterWithPortal(bus_);
    // The shortcuts go with the session too: Plasma 5.27 binds them there, and its BindShortcuts
    // only opens the desktop's shortcut settings. The token names the shortcuts' component in
    // KDE's settings, so it stays the same from start to start: the keys the user gave them are
    // found again, and are not left to a component of an earlier start.
    VarDict options{{"session_handle_token", std::string(kSessionToken)},
                    {"shortcuts", Requested()}};
    Ask("CreateSession", {}, options, [this](const VarDict& results) {
        session_ = SessionHandleOf(results);
        if (session_.empty()) {
            events_.failed("the desktop portal made no session");
            return;
        }
        // Activated comes from the portal's object, for every session of this program.
        sd_bus_slot* slot = nullptr;
        sd_bus_match_signal(bus_, &slot, kPortalService, kPortalPath, kGlobalShortcutsInterface,
                            "Activated", OnActivated, this);
        activated_.reset(slot);
        sd_bus_match_signal(bus_, &slot, kPortalService, kPortalPath, kGlobalShortcutsInterface,
                            "ShortcutsChanged", OnShortcutsChanged, this);
        changed_.reset(slot);
        Bind();
    });
}

GlobalShortcuts::~GlobalShortcuts() {
    activated_.reset();
    changed_.reset();
    requests_.clear();
    if (session_.empty())
        return;
    MessagePtr close =
        NewMethodCall(bus_, kPortalService, session_.c_str(), kSessionInterface, "Close");
    if (close)
        sd_bus_send(bus_, close.get(), nullptr);
}

std::vector<NamedDict> GlobalShortcuts::Requested() const {
    std::vector<NamedDict> list;
    for (const Shortcut& shortcut : shortcuts_)
        list.push_back({shortcut.id,
                        {{"description", shortcut.description},
                         {"preferred_trigger", shortcut.preferredTrigger}}});
    return list;
}

void GlobalShortcuts::Bind() {
    Ask("BindShortcuts", {ObjectPath{session_}, Requested(), std::string()}, {},
        [this](const VarDict& results) {
            // A shortcut the answer leaves out was not bound: it has no keys.
            for (const Shortcut& shortcut : shortcuts_)
                triggers_[shortcut.id] = "";
            TakeTriggers(results.Get<std::vector<NamedDict>>("shortcuts")
                             .value_or(std::vector<NamedDict>{}));
        });
}

void GlobalShortcuts::TakeTriggers(const std::vector<NamedDict>& shortcuts) {
    for (const NamedDict& shortcut : shortcuts) {
        if (auto description = shortcut.dict.Get<std::string>("trigger_description"))
            triggers_[shortcut.name] = *description;
    }
    events_.triggersChanged(triggers_);
}

void GlobalShortcuts::Ask(const char* method, std::vector<DictValue> arguments, VarDict options,
                          std::function<void(const VarDict&)> granted) {
    requests_.push_back(std::make_unique<PortalRequest>(
        bus_, kGlobalShortcutsInterface, method, arguments, std::move(options),
        [this, granted = std::move(granted)](std::uint32_t response, const VarDict& results) {
            if (response == 0)
                granted(results);
            else
                events_.failed(response == 1 ? "the desktop's request to bind them was refused"
                                             : "the desktop ended its request to bind them");
        },
        [this](const std::string& why) { events_.failed("the desktop portal failed: " + why); }));
}

std::string GlobalShortcuts::SessionOf(sd_bus_message* signal) {
    const char* path = nullptr;
    return sd_bus_message_read_basic(signal, 'o', &path) > 0 ? path : "";
}

int GlobalShortcuts::OnActivated(sd_bus_message* signal, void* self, sd_bus_error*) {
    auto* shortcuts = static_cast<GlobalShortcuts*>(self);
    const char* id = nullptr;
    if (SessionOf(signal) == shortcuts->session_ && sd_bus_message_read_basic(signal, 's', &id) > 0)
        shortcuts->events_.activated(id);
    return 0;
}

int GlobalShortcuts::OnShortcutsChanged(sd_bus_message* signal, void* self, sd_bus_error*) {
    auto* shortcuts = static_cast<GlobalShortcuts*>(self);
    std::vector<NamedDict> list;
    if (SessionOf(signal) == shortcuts->session_ && ReadNamedDicts(signal, list) >= 0)
        shortcuts->TakeTriggers(list);
    return 0;
}
