// The workspace's windows under the names Plasma 6's KWin gives them.
function workspaceWindows() {
    return workspace.windowList();
}
function activeWorkspaceWindow() {
    return workspace.activeWindow;
}
function activateWorkspaceWindow(window) {
    workspace.activeWindow = window;
}
function whenWorkspaceWindowActivated(handler) {
    workspace.windowActivated.connect(handler);
}
