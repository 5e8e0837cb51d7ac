// A Wayland window with its own app id and title that prints what it sees on standard output,
// one line each: "ready" once the window is shown, "focus" when the keyboard enters it, and
// "press KEYSYM" / "release KEYSYM" for each key (the keysym the key gives in the keymap the
// compositor sent, " ctrl" appended to a press while Control is down).
//
// wayland_test_client --app-id ID --title TITLE

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "xdg-shell-client-protocol.h"

namespace {

// The one state of the program, handed to the listeners as their data pointer. OnGlobal fills in
// the globals, OnCapabilities the keyboard, OnKeymap the keymap and its state. A null keyboard
// means the seat offers none at the moment; a null state means there is no usable keymap, and key
// events are then dropped.
struct Client {
    wl_display* display = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    xdg_wm_base* wmBase = nullptr;
    wl_surface* surface = nullptr;
    wl_keyboard* keyboard = nullptr;
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;
    bool shown = false;
};

// The flush matters because standard output is fully buffered when it is a pipe: without it a test
// waiting for a line would not see it until the buffer filled or the program ended.
void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Makes a buffer of one plain colour in shared memory, at four bytes a pixel. For 200 by 100 the
// stride is 800 bytes and the size 80000. Every byte is 0x80, so red, green and blue are equal and
// the result is mid grey; XRGB ignores the fourth byte.
wl_buffer* GreyBuffer(wl_shm* shm, int width, int height) {
    int stride = width * 4, size = stride * height;
    int fd = memfd_create("test-client", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) != 0)
        return nullptr;
    void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    std::memset(pixels, 0x80, size);
    // The mapping was needed only to fill the pixels: the compositor maps the memory itself
    // through the descriptor given to the pool.
    munmap(pixels, size);
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
    wl_buffer* buffer =
        wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, so the pool and the descriptor can go before the
    // buffer is ever attached.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

// Replaces the keymap and state with those of the keyboard now active on the seat. This can happen
// many times in one run, since each virtual keyboard may bring its own keymap.
void OnKeymap(void* data, wl_keyboard*, uint32_t, int fd, uint32_t size) {
    auto* client = static_cast<Client*>(data);
    void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // The receiver owns the descriptor. A mapping outlives it, so closing here covers both the
    // good and the failed mapping.
    close(fd);
    if (text == MAP_FAILED)
        return;
    // Both unref calls accept null, which is what they get for the first keymap.
    xkb_state_unref(client->state);
    xkb_keymap_unref(client->keymap);
    client->keymap =
        xkb_keymap_new_from_string(client->context, static_cast<const char*>(text),
                                   XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    munmap(text, size);
    // A fresh state has no modifiers down; OnModifiers brings them. If the text did not compile,
    // the state stays null, and OnKey and OnModifiers do nothing until a good keymap arrives.
    client->state = client->keymap ? xkb_state_new(client->keymap) : nullptr;
}
void OnEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {
    Say("focus");
}
void OnLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {
    Say("unfocus");
}
// Prints one key by its keysym under the modifiers last reported. The key itself never changes the
// state here, so a "press Control_L" has no " ctrl" unless Control was already reported down, and
// a key released after Shift went up prints its unshifted keysym: "press exclam", then "release
// 1".
void OnKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
    auto* client = static_cast<Client*>(data);
    if (!client->state)
        return;
    char name[64] = "";
    // Wayland sends evdev codes, and XKB keycodes are those plus 8: the S key is 31 in evdev and
    // 39 in the keymap.
    xkb_keysym_get_name(xkb_state_key_get_one_sym(client->state, key + 8), name, sizeof name);
    bool pressed = state == WL_KEYBOARD_KEY_STATE_PRESSED;
    bool control = xkb_state_mod_name_is_active(client->state, XKB_MOD_NAME_CTRL,
                                                XKB_STATE_MODS_EFFECTIVE) > 0;
    Say(std::string(pressed ? "press " : "release ") + name + (pressed && control ? " ctrl" : ""));
}
// Takes over the modifier masks and the layout group as the compositor computed them. The group
// goes in as the locked layout; the depressed and latched layouts stay 0.
void OnModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                 uint32_t locked, uint32_t group) {
    auto* client = static_cast<Client*>(data);
    if (client->state)
        xkb_state_update_mask(client->state, depressed, latched, locked, 0, 0, group);
}
// Empty, but it must be there: libwayland aborts when an event arrives whose listener entry is
// null. The other empty handlers stand for the same reason.
void OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeyboardListener = {OnKeymap, OnEnter,     OnLeave,
                                                OnKey,    OnModifiers, OnRepeatInfo};

// Runs whenever the seat gains or loses a kind of device. A headless seat may start without a
// keyboard and get one only when a virtual keyboard is made, so the keyboard is fetched here and
// not at startup. The null checks keep a repeated event from fetching a second one, which would
// print each key twice.
void OnCapabilities(void* data, wl_seat* seat, uint32_t capabilities) {
    auto* client = static_cast<Client*>(data);
    bool hasKeyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    if (hasKeyboard && !client->keyboard) {
        client->keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(client->keyboard, &kKeyboardListener, client);
    } else if (!hasKeyboard && client->keyboard) {
        wl_keyboard_release(client->keyboard);
        client->keyboard = nullptr;
    }
}
void OnSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {OnCapabilities, OnSeatName};

// A client that leaves pings unanswered may be treated as hung by the compositor.
void OnPing(void*, xdg_wm_base* base, uint32_t serial) {
    xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener kWmBaseListener = {OnPing};

void OnShown(void*, wl_callback* callback, uint32_t) {
    wl_callback_destroy(callback);
    Say("ready");
}
const wl_callback_listener kShownListener = {OnShown};

// Each configure must be acknowledged, but only the first one attaches a buffer and asks for the
// "ready" line. The order is fixed by xdg-shell: a buffer may be committed only after the first
// configure was acknowledged.
void OnSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    auto* client = static_cast<Client*>(data);
    xdg_surface_ack_configure(surface, serial);
    if (!client->shown) {
        wl_surface_attach(client->surface, GreyBuffer(client->shm, 200, 100), 0, 0);
        wl_surface_commit(client->surface);
        client->shown = true;
        // The compositor has handled the commit (and shown the window) when it answers this.
        wl_callback_add_listener(wl_display_sync(client->display), &kShownListener, nullptr);
    }
}
const xdg_surface_listener kSurfaceListener = {OnSurfaceConfigure};

void OnToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void OnClose(void*, xdg_toplevel*) {}
void OnBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void OnCapabilitiesOfWm(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevelListener = {OnToplevelConfigure, OnClose, OnBounds,
                                                 OnCapabilitiesOfWm};

// Binds the globals the window needs as the registry announces them. The versions are the ones the
// listeners here are written for: seat version 5 has the keyboard release request and the repeat
// event. Only the first seat is taken.
void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* client = static_cast<Client*>(data);
    std::string which = interface;
    if (which == wl_compositor_interface.name)
        client->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (which == wl_shm_interface.name)
        client->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (which == wl_seat_interface.name && !client->seat)
        client->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 5));
    else if (which == xdg_wm_base_interface.name)
        client->wmBase =
            static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

}  // namespace

// Options are read in pairs, so an option without a value at the end is ignored, as is an unknown
// one with its value.
int main(int argc, char** argv) {
    std::string appId = "zorvane.test", title = "Test Window";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--app-id")
            appId = argv[i + 1];
        else if (std::string(argv[i]) == "--title")
            title = argv[i + 1];
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wayland_test_client: no compositor\n");
        return 1;
    }
    Client client;
    client.display = display;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &client);
    // The registry's answers are all in after this round trip, so a global still null is one the
    // compositor does not offer.
    wl_display_roundtrip(display);
    if (!client.compositor || !client.shm || !client.seat || !client.wmBase) {
        std::fprintf(stderr, "wayland_test_client: the compositor lacks a needed global\n");
        return 1;
    }
    // Listeners go on before the loop below dispatches: libwayland drops events for an object that
    // has no listener.
    xdg_wm_base_add_listener(client.wmBase, &kWmBaseListener, nullptr);
    wl_seat_add_listener(client.seat, &kSeatListener, &client);
    client.surface = wl_compositor_create_surface(client.compositor);
    xdg_surface* surface = xdg_wm_base_get_xdg_surface(client.wmBase, client.surface);
    xdg_surface_add_listener(surface, &kSurfaceListener, &client);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(surface);
    xdg_toplevel_add_listener(toplevel, &kToplevelListener, nullptr);
    xdg_toplevel_set_app_id(toplevel, appId.c_str());
    xdg_toplevel_set_title(toplevel, title.c_str());
    // This commit has no buffer on purpose: it asks for the first configure, and
    // OnSurfaceConfigure then shows the window.
    wl_surface_commit(client.surface);
    // Blocks for events and runs the handlers, until the connection fails or the process is
    // stopped from outside.
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
