#pragma once

// Fake KWin workspaces for the window script, built from KWin's scripting API: `plasma5` and
// `plasma6` (assign one to `workspace`), each with three windows and a panel, and a `callDBus`
// that records its calls in `calls`. Their signals (the workspace's window activation, each
// window's captionChanged) are emitted by the tests with emit(...). Plasma 5 gives the resource class as bytes (a QByteArray, an
// ArrayBuffer in scripts), Plasma 6 as a string; internalId is a QUuid, shown as its text. Qt's
// engine turns an ArrayBuffer into text by itself; the script must not rely on that.
inline const char* kWorkspaces = R"(
delete ArrayBuffer.prototype.toString;
function bytes(text) {
    var encoded = unescape(encodeURIComponent(text));
    var array = new Uint8Array(encoded.length);
    for (var i = 0; i < encoded.length; ++i)
        array[i] = encoded.charCodeAt(i);
    return array.buffer;
}
function signal() {
    var handlers = [];
    return {connect: function (handler) { handlers.push(handler); },
            disconnect: function (handler) { handlers.splice(handlers.indexOf(handler), 1); },
            emit: function (value) { handlers.slice().forEach(function (h) { h(value); }); }};
}
function windowsOf(asClass) {
    return [
        {internalId: "{p}", resourceClass: asClass("plasmashell"), caption: "Panel", specialWindow: true},
        {internalId: "{a}", resourceClass: asClass("org.kde.dolphin"), caption: "Home — Dolphin", specialWindow: false},
        {internalId: "{b}", resourceClass: asClass("mpv"), caption: "Büro.mkv", specialWindow: false},
        {internalId: "{c}", resourceClass: asClass("mpv"), caption: "Second", specialWindow: false},
    ].map(function (window) { window.captionChanged = signal(); return window; });
}
var plasma5 = {clients: windowsOf(bytes), activeClient: null, clientActivated: signal(),
               clientList: function () { return this.clients; }};
plasma5.activeClient = plasma5.clients[1];
var plasma6 = {windows: windowsOf(String), activeWindow: null, windowActivated: signal(),
               windowList: function () { return this.windows; }};
plasma6.activeWindow = plasma6.windows[1];
var calls = [];
function callDBus() { calls.push(Array.prototype.slice.call(arguments)); }
)";
