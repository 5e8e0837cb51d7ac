// Answers one request of Zorvane's window backend and ends. `request` (defined before this code)
// says what to do and where to send the answer: one call of request.reply's method with the
// request's token and the answer as JSON text.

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

// KWin keeps an X11 window's class in lower case (a Wayland app id as it is): the class asked
// for is compared in lower case there. An X11 window has a window id, a Wayland one none.
function classFits(window, windowClass) {
    var actual = textOf(window.resourceClass);
    if (actual === windowClass)
        return true;
    var x11 = window.windowId !== undefined && window.windowId !== null && window.windowId !== 0;
    return x11 && actual === windowClass.toLowerCase();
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
    return {error: "unknown action " + request.action};
}

(function () {
    var answer;
    try {
        answer = answerTo(request);
    } catch (error) {
        answer = {error: String(error)};
    }
    callDBus(request.reply.service, request.reply.path, request.reply.interface,
             request.reply.method, request.token, JSON.stringify(answer));
})();
