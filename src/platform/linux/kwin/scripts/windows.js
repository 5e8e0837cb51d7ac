// Answers one request of Zorvane's window backend and ends. `request` (defined before this code)
// says what to do and where to send the answer: one call of request.reply's method with the
// request's token and the answer as JSON text. A "follow" request is answered again, with the
// window in front, each time the front window or its caption changes, until the script is
// unloaded.

// Plasma 5 gives the resource class as bytes (an ArrayBuffer), Plasma 6 as a string.
function textOf(value) {
    if (value === undefined || value === null)
        return "";
    if (value instanceof ArrayBuffer) {
        var bytes = new Uint8Array(value);
        var encoded = "";
        for (var i = 0; i < bytes.length; ++i)
            encoded += "%" + (bytes[i] < 16 ? "0" : "") + bytes[i].toString(16);
        try {
            return decodeURIComponent(encoded);
        } catch (error) {
            return String.fromCharCode.apply(null, bytes);
        }
    }
    return String(value);
}

function idOf(window) {
    return window ? String(window.internalId) : "";
}

// The windows a user works with: no desktop, panel, notification or other special window.
function userWindows() {
    var all = workspaceWindows();
    var windows = [];
    for (var i = 0; i < all.length; ++i) {
        if (!all[i].specialWindow)
            windows.push(all[i]);
    }
    return windows;
}

function describe(window) {
    return {id: idOf(window), windowClass: textOf(window.resourceClass), title: textOf(window.caption)};
}

// An X11 window has a window id, a Wayland one none.
function isX11(window) {
    return window.windowId !== undefined && window.windowId !== null && window.windowId !== 0;
}

// KWin keeps an X11 window's class in lower case (a Wayland app id as it is): the class asked
// for is compared in lower case there.
function classFits(window, windowClass) {
    var actual = textOf(window.resourceClass);
    if (actual === windowClass)
        return true;
    return isX11(window) && actual === windowClass.toLowerCase();
}

// A null class or title matches any; otherwise both compare exactly, but for the class of an X11
// window.
function fits(window, windowClass, title) {
    return (windowClass === null || classFits(window, windowClass)) &&
           (title === null || textOf(window.caption) === title);
}

function withId(id) {
    var windows = userWindows();
    for (var i = 0; i < windows.length; ++i) {
        if (idOf(windows[i]) === id)
            return windows[i];
    }
    return null;
}

function reply(request, answer) {
    callDBus(request.reply.service, request.reply.path, request.reply.interface,
             request.reply.method, request.token, JSON.stringify(answer));
}

// The window in front; x11 says that its class is known in lower case only.
function describeFront(window) {
    if (!window)
        return {id: ""};
    var front = describe(window);
    front.x11 = isX11(window);
    return front;
}

function followFront(request) {
    var front = null;
    function send() {
        reply(request, describeFront(front));
    }
    function watch(window) {
        if (front) {
            try {
                front.captionChanged.disconnect(send);
            } catch (gone) {
            }
        }
        front = window;
        if (front)
            front.captionChanged.connect(send);
    }
    whenWorkspaceWindowActivated(function (window) {
        watch(window);
        send();
    });
    watch(activeWorkspaceWindow());
    return describeFront(front);
}

function answerTo(request) {
    var windows = userWindows();
    if (request.action === "list")
        return {windows: windows.map(describe)};
    if (request.action === "find") {
        for (var i = 0; i < windows.length; ++i) {
            if (fits(windows[i], request.windowClass, request.title))
                return {window: idOf(windows[i])};
        }
        return {window: ""};
    }
    if (request.action === "activate") {
        var window = withId(request.window);
        if (window)
            activateWorkspaceWindow(window);
        return {found: window !== null, active: idOf(activeWorkspaceWindow())};
    }
    if (request.action === "active")
        return {active: idOf(activeWorkspaceWindow())};
    if (request.action === "follow")
        return followFront(request);
    return {error: "unknown action " + request.action};
}

(function () {
    var answer;
    try {
        answer = answerTo(request);
    } catch (error) {
        answer = {error: String(error)};
    }
    reply(request, answer);
})();
