// A small X client for the X11 tests. It prints what it sees on standard output, one line per
// event, and ends on SIGTERM.
//
//   window --class C --title T [--x X --y Y] [--child CLASS TITLE] [--framed] [--latin1-title]
//          [--unmapped]
//       A window with that class and title. Prints "ready ID" once mapped ("child ID" and
//       "client ID" for the extra windows), then "press KEYSYM" / "release KEYSYM" for each key
//       event (the first keysym of the key code in the current map) and "focus" on focus-in.
//       --framed puts the window inside a bare parent window, as a window manager would, and
//       gives it WM_STATE. --latin1-title sets only WM_NAME, as Latin-1 text.
//   grab KEYSYM MODIFIER-MASK
//       Grabs the key on the root window. Prints "grabbed" or "grab-failed", then "hotkey" each
//       time the grab fires.
//   wm
//       A stand-in window manager that follows the Extended Window Manager Hints as far as the
//       tests need: it lists the mapped top-level windows in _NET_CLIENT_LIST and, asked by a
//       _NET_ACTIVE_WINDOW message, prints "activate ID source S time T" and focuses the
//       window. Prints "ready" once its hints are set; removes them when it ends.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;
Display* g_display = nullptr;
bool g_grabFailed = false;

int RecordError(Display*, XErrorEvent* error) {
    if (error->error_code == BadAccess) {
        g_grabFailed = true;
    }
    return 0;
}

Atom AtomNamed(const char* name) {
    return XInternAtom(g_display, name, False);
}

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string KeysymName(unsigned keycode) {
    int perKeycode = 0;
    KeySym* keysyms = XGetKeyboardMapping(g_display, static_cast<KeyCode>(keycode), 1, &perKeycode);
    std::string name = "NoSymbol";
    if (keysyms && perKeycode > 0 && keysyms[0] != NoSymbol) {
        const char* text = XKeysymToString(keysyms[0]);
        name = text ? text : "unnamed";
    }
    if (keysyms) {
        XFree(keysyms);
    }
    return name;
}

// Runs until SIGTERM, handing each event to the handler.
template <typename Handler>
void EventLoop(Handler handle) {
    pollfd watched{ConnectionNumber(g_display), POLLIN, 0};
    while (!g_stop) {
        while (XPending(g_display) > 0) {
            XEvent event;
            XNextEvent(g_display, &event);
            handle(event);
        }
        poll(&watched, 1, 50);
    }
}

Window MakeWindow(Window parent, int x, int y, int width, int height) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask;
    attributes.background_pixel = WhitePixel(g_display, DefaultScreen(g_display));
    return XCreateWindow(g_display, parent, x, y, width, height, 0, CopyFromParent, InputOutput,
                         CopyFromParent, CWEventMask | CWBackPixel, &attributes);
}

void Name(Window window, const std::string& windowClass, const std::string& title, bool latin1) {
    XClassHint hint{};
    std::string instance = "zorvane-test";
    hint.res_name = instance.data();
    hint.res_class = const_cast<char*>(windowClass.c_str());
    XSetClassHint(g_display, window, &hint);
    if (latin1) {
        XChangeProperty(g_display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()),
                        static_cast<int>(title.size()));
        return;
    }
    XStoreName(g_display, window, title.c_str());
    XChangeProperty(g_display, window, AtomNamed("_NET_WM_NAME"), AtomNamed("UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
}

std::string Option(int argc, char** argv, const std::string& name, const std::string& fallback,
                   int index = 1) {
    for (int i = 2; i + index < argc; ++i) {
        if (argv[i] == name) {
            return argv[i + index];
        }
    }
    return fallback;
}

bool Flag(int argc, char** argv, const std::string& name) {
    for (int i = 2; i < argc; ++i) {
        if (argv[i] == name) {
            return true;
        }
    }
    return false;
}

int RunWindow(int argc, char** argv) {
    std::string windowClass = Option(argc, argv, "--class", "ZorvaneTest");
    std::string title = Option(argc, argv, "--title", "Zorvane Test");
    int x = std::atoi(Option(argc, argv, "--x", "0").c_str());
    int y = std::atoi(Option(argc, argv, "--y", "0").c_str());
    bool framed = Flag(argc, argv, "--framed");
    bool latin1 = Flag(argc, argv, "--latin1-title");
    Window root = DefaultRootWindow(g_display);

    Window outer = MakeWindow(root, x, y, 200, 150);
    Window window = outer;
    if (framed) {
        window = MakeWindow(outer, 10, 20, 180, 120);
        long state[2] = {1, 0};  // NormalState, no icon
        XChangeProperty(g_display, window, AtomNamed("WM_STATE"), AtomNamed("WM_STATE"), 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(state), 2);
        XMapWindow(g_display, window);
    }
    Name(window, windowClass, title, latin1);
    Window child = 0;
    if (Flag(argc, argv, "--child")) {
        child = MakeWindow(window, 20, 20, 60, 40);
        Name(child, Option(argc, argv, "--child", "", 1), Option(argc, argv, "--child", "", 2),
             false);
        XMapWindow(g_display, child);
    }
    if (Flag(argc, argv, "--unmapped")) {
        XSync(g_display, False);
        Say("ready " + std::to_string(window));
    } else {
        XMapWindow(g_display, outer);
    }
    EventLoop([&](const XEvent& event) {
        switch (event.type) {
            case MapNotify:
                if (event.xmap.window == outer) {
                    if (child) {
                        Say("child " + std::to_string(child));
                    }
                    Say("ready " + std::to_string(window));
                }
                break;
            case KeyPress:
            case KeyRelease:
                Say(std::string(event.type == KeyPress ? "press " : "release ") +
                    KeysymName(event.xkey.keycode));
                break;
            case FocusIn:
                Say("focus");
                break;
        }
    });
    return 0;
}

int RunGrab(int argc, char** argv) {
    if (argc < 4) {
        return 2;
    }
    KeyCode keycode = XKeysymToKeycode(g_display, XStringToKeysym(argv[2]));
    auto modifiers = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 0));
    XSetErrorHandler(RecordError);
    XGrabKey(g_display, keycode, modifiers, DefaultRootWindow(g_display), False, GrabModeAsync,
             GrabModeAsync);
    XSync(g_display, False);
    Say(g_grabFailed ? "grab-failed" : "grabbed");
    EventLoop([](const XEvent& event) {
        if (event.type == KeyPress) {
            Say("hotkey");
        }
    });
    return 0;
}

void SetWindows(Window on, const char* property, const std::vector<Window>& windows) {
    std::vector<long> values(windows.begin(), windows.end());
    XChangeProperty(g_display, on, AtomNamed(property), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(values.data()),
                    static_cast<int>(values.size()));
}

int RunWindowManager() {
    Window root = DefaultRootWindow(g_display);
    Window check = XCreateSimpleWindow(g_display, root, -10, -10, 1, 1, 0, 0, 0);
    std::vector<Window> clients;
    SetWindows(check, "_NET_SUPPORTING_WM_CHECK", {check});
    SetWindows(root, "_NET_SUPPORTING_WM_CHECK", {check});
    SetWindows(root, "_NET_CLIENT_LIST", clients);
    long supported[] = {static_cast<long>(AtomNamed("_NET_ACTIVE_WINDOW")),
                        static_cast<long>(AtomNamed("_NET_CLIENT_LIST"))};
    XChangeProperty(g_display, root, AtomNamed("_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(supported), 2);
    XSelectInput(g_display, root, SubstructureNotifyMask);
    XSync(g_display, False);
    Say("ready");
    EventLoop([&](const XEvent& event) {
        if (event.type == MapNotify && !event.xmap.override_redirect && event.xmap.event == root) {
            clients.push_back(event.xmap.window);
            SetWindows(root, "_NET_CLIENT_LIST", clients);
        } else if (event.type == DestroyNotify || event.type == UnmapNotify) {
            Window gone =
                event.type == DestroyNotify ? event.xdestroywindow.window : event.xunmap.window;
            std::erase(clients, gone);
            SetWindows(root, "_NET_CLIENT_LIST", clients);
        } else if (event.type == ClientMessage &&
                   event.xclient.message_type == AtomNamed("_NET_ACTIVE_WINDOW")) {
            Window target = event.xclient.window;
            Say("activate " + std::to_string(target) + " source " +
                std::to_string(event.xclient.data.l[0]) + " time " +
                std::to_string(event.xclient.data.l[1]));
            XRaiseWindow(g_display, target);
            XSetInputFocus(g_display, target, RevertToParent, CurrentTime);
            SetWindows(root, "_NET_ACTIVE_WINDOW", {target});
            XFlush(g_display);
        }
    });
    for (const char* property :
         {"_NET_SUPPORTING_WM_CHECK", "_NET_CLIENT_LIST", "_NET_SUPPORTED", "_NET_ACTIVE_WINDOW"}) {
        XDeleteProperty(g_display, root, AtomNamed(property));
    }
    XSync(g_display, False);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    g_display = XOpenDisplay(nullptr);
    if (!g_display || argc < 2) {
        std::fprintf(stderr, "usage: x11_test_client window|grab|wm ... (with DISPLAY set)\n");
        return 2;
    }
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    std::string mode = argv[1];
    int result = mode == "window" ? RunWindow(argc, argv)
                 : mode == "grab" ? RunGrab(argc, argv)
                 : mode == "wm"   ? RunWindowManager()
                                  : 2;
    XCloseDisplay(g_display);
    return result;
}
