/*
 * Reads window properties, attributes and the window tree through Xlib and returns them as C++
 * strings and vectors. Two property readers, one for bytes and one for 32-bit items, do the work
 * for most hints; they copy the data and free Xlib's buffer, so callers own no Xlib memory. The
 * list of top-level windows builds on the window manager's hints on the root and falls back to
 * walking the tree. Nothing is cached, so two calls in a row may see different states of the
 * server.
 */
#include "platform/linux/x11/x11_window_properties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace {

// XGetWindowProperty counts this length in 32-bit units, so one read covers at most 4 MiB.
constexpr long kMaxPropertyLongs = 1 << 20;

// False makes the server create an atom that does not exist yet, so a name nobody has used still
// gives a valid atom to ask for.
Atom AtomNamed(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

// The raw bytes of a property of the given type (8-bit items); nothing when it is missing.
std::optional<std::string> BytesProperty(Display* display, Window window, Atom property,
                                         Atom type) {
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, kMaxPropertyLongs, False, type,
                           &actualType, &actualFormat, &count, &remaining, &data) != Success) {
        return std::nullopt;
    }
    std::optional<std::string> result;
    // A missing property reports the type None, and one of another type reports its own type
    // without data; both leave the result without a value. A property that exists with no content
    // gives an empty string instead.
    if (actualType == type && actualFormat == 8) {
        result = std::string(reinterpret_cast<const char*>(data), count);
    }
    if (data) {
        XFree(data);
    }
    return result;
}

// A property holding 32-bit items (windows, atoms); empty when it is missing.
std::vector<unsigned long> LongsProperty(Display* display, Window window, Atom property,
                                         Atom type) {
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> result;
    if (XGetWindowProperty(display, window, property, 0, kMaxPropertyLongs, False, type,
                           &actualType, &actualFormat, &count, &remaining, &data) != Success) {
        return result;
    }
    // Format 32 arrives as an array of long, which takes 8 bytes per item on 64-bit Linux, so the
    // items must not be read as 32-bit integers. Callers cannot tell a missing property from an
    // empty one.
    if (actualType == type && actualFormat == 32) {
        auto* items = reinterpret_cast<const unsigned long*>(data);  // Xlib hands longs
        result.assign(items, items + count);
    }
    if (data) {
        XFree(data);
    }
    return result;
}

// A Latin-1 byte equals its Unicode code point, so two UTF-8 bytes are enough for the upper half:
// 0xE9 becomes 0xC3 0xA9.
std::string Latin1ToUtf8(const char* text, std::size_t length) {
    std::string result;
    for (std::size_t i = 0; i < length; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            result += static_cast<char>(c);
        } else {
            result += static_cast<char>(0xC0 | (c >> 6));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return result;
}

// The property's encoding picks the conversion: Latin-1 for STRING, a plain copy for UTF8_STRING,
// and Xlib's own converter for the rest, such as COMPOUND_TEXT. There is no value when the name is
// missing or the converter fails.
std::optional<std::string> WmNameOf(Display* display, Window window) {
    XTextProperty name{};
    if (!XGetWMName(display, window, &name)) {
        return std::nullopt;
    }
    std::optional<std::string> result;
    const char* text = reinterpret_cast<const char*>(name.value);
    if (!text) {
        result = std::string();
    } else if (name.encoding == XA_STRING) {
        result = Latin1ToUtf8(text, name.nitems);
    } else if (name.encoding == AtomNamed(display, "UTF8_STRING")) {
        result = std::string(text, name.nitems);
    } else {
        char** list = nullptr;
        int count = 0;
        // Negative results are errors, while a positive one counts characters that could not be
        // converted, so such a text is still used. The property may hold several strings, which
        // are joined without a separator.
        if (Xutf8TextPropertyToTextList(display, &name, &list, &count) >= Success && list) {
            result = std::string();
            for (int i = 0; i < count; ++i) {
                *result += list[i];
            }
            XFreeStringList(list);
        }
    }
    if (name.value) {
        XFree(name.value);
    }
    return result;
}

// The property's type is the WM_STATE atom itself. Only its presence counts, not the state it
// holds, so a minimised window qualifies too.
bool HasWmState(Display* display, Window window) {
    Atom wmState = AtomNamed(display, "WM_STATE");
    return !LongsProperty(display, window, wmState, wmState).empty();
}

// The children of a window, bottom of the stack first.
std::vector<Window> ChildrenOf(Display* display, Window window) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &root, &parent, &children, &count) && children) {
        result.assign(children, children + count);
    }
    if (children) {
        XFree(children);
    }
    return result;
}

bool IsOverrideRedirect(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.override_redirect;
}

}  // namespace

std::optional<std::string> WindowClassOf(Display* display, Window window) {
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint)) {
        return std::nullopt;
    }
    std::string windowClass = hint.res_class ? hint.res_class : "";
    // XGetClassHint allocates both strings, so the instance name must be freed although it is not
    // used.
    if (hint.res_name) {
        XFree(hint.res_name);
    }
    if (hint.res_class) {
        XFree(hint.res_class);
    }
    return windowClass;
}

// A _NET_WM_NAME that is present but empty is still the answer; only when it cannot be read as
// UTF8_STRING does WM_NAME get its turn.
std::optional<std::string> WindowTitleOf(Display* display, Window window) {
    if (auto title = BytesProperty(display, window, AtomNamed(display, "_NET_WM_NAME"),
                                   AtomNamed(display, "UTF8_STRING"))) {
        return title;
    }
    return WmNameOf(display, window);
}

bool IsWindowViewable(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Searches depth first: the whole subtree of an upper sibling comes before the sibling below it.
// ChildrenOf lists the bottom first, hence the reverse walk.
Window ClientWindowWithin(Display* display, Window window) {
    if (HasWmState(display, window)) {
        return window;
    }
    std::vector<Window> children = ChildrenOf(display, window);
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if (Window client = ClientWindowWithin(display, *child)) {
            return client;
        }
    }
    return 0;
}

bool WindowManagerRunning(Display* display) {
    Atom check = AtomNamed(display, "_NET_SUPPORTING_WM_CHECK");
    std::vector<unsigned long> named =
        LongsProperty(display, DefaultRootWindow(display), check, XA_WINDOW);
    if (named.empty() || named[0] == 0) {
        return false;
    }
    // The root's property can outlive the window manager that set it. The window it names goes
    // away with its owner, so reading the same id back from that window shows that the manager is
    // still there.
    std::vector<unsigned long> itself = LongsProperty(display, named[0], check, XA_WINDOW);
    return !itself.empty() && itself[0] == named[0];
}

Window ActiveWindow(Display* display) {
    std::vector<unsigned long> active = LongsProperty(
        display, DefaultRootWindow(display), AtomNamed(display, "_NET_ACTIVE_WINDOW"), XA_WINDOW);
    return active.empty() ? 0 : active[0];
}

bool WindowManagerSupports(Display* display, const char* hint) {
    // _NET_SUPPORTED can likewise stay on the root after its window manager has gone, so the list
    // counts only while one runs.
    if (!WindowManagerRunning(display)) {
        return false;
    }
    std::vector<unsigned long> supported = LongsProperty(
        display, DefaultRootWindow(display), AtomNamed(display, "_NET_SUPPORTED"), XA_ATOM);
    return std::ranges::find(supported, AtomNamed(display, hint)) != supported.end();
}

std::vector<Window> TopLevelClientWindows(Display* display) {
    Window root = DefaultRootWindow(display);
    std::vector<Window> windows;
    if (WindowManagerRunning(display)) {
        // The stacking list runs bottom to top; the plain list is in mapping order.
        std::vector<unsigned long> listed = LongsProperty(
            display, root, AtomNamed(display, "_NET_CLIENT_LIST_STACKING"), XA_WINDOW);
        if (!listed.empty()) {
            std::ranges::reverse(listed);
        } else {
            listed =
                LongsProperty(display, root, AtomNamed(display, "_NET_CLIENT_LIST"), XA_WINDOW);
        }
        // An empty or missing list is not taken to mean that there are no windows; the tree walk
        // below decides instead.
        if (!listed.empty()) {
            windows.assign(listed.begin(), listed.end());
            return windows;
        }
    }
    std::vector<Window> children = ChildrenOf(display, root);
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        // Override-redirect windows, such as menus and tooltips, bypass the window manager and are
        // not application windows to list.
        if (!IsWindowViewable(display, *child) || IsOverrideRedirect(display, *child)) {
            continue;
        }
        // A window manager's frame is replaced by the client inside it. Without a window manager
        // there is usually no WM_STATE to find, and the child itself is listed.
        Window client = ClientWindowWithin(display, *child);
        windows.push_back(client ? client : *child);
    }
    return windows;
}

Window ParentOf(Display* display, Window window) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) {
        return 0;
    }
    // Only the parent is wanted, but XQueryTree allocates the child list as well.
    if (children) {
        XFree(children);
    }
    return parent;
}
