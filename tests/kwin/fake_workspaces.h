#pragma once

// Fake KWin workspaces for the window script, built from KWin's scripting API: `plasma5` and
// `plasma6` (assign one to `workspace`), each with three windows and a panel, and a `callDBus`
// that records its calls in `calls`. Plasma 5 gives the resource class as bytes (a QByteArray, an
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
function windowsOf(asClass) {
    return [
        {internalId: "{p}", resourceClass: asClass("plasmashell"), caption: "Panel", specialWindow: true},
        {internalId: "{a}", resourceClass: asClass("org.kde.dolphin"), caption: "Home — Dolphin", specialWindow: false},
        {internalId: "{b}", resourceClass: asClass("mpv"), caption: "Büro.mkv", specialWindow: false},
        {internalId: "{c}", resourceClass: asClass("mpv"), caption: "Second", specialWindow: false},
    ];
}
var plasma5 = {clients: windowsOf(bytes), activeClient: null,
               clientList: function () { return this.clients; }};
plasma5.activeClient = plasma5.clients[1];
var plasma6 = {windows: windowsOf(String), activeWindow: null,
               windowList: function () { return this.windows; }};
plasma6.activeWindow = plasma6.windows[1];
var calls = [];
function callDBus() { calls.push(Array.prototype.slice.call(arguments)); }
)";
