// The workspace's windows under the names Plasma 5's KWin gives them.
function workspaceWindows() {
    return workspace.clientList();
}
function activeWorkspaceWindow() {
    return workspace.activeClient;
}
function activateWorkspaceWindow(window) {
    workspace.activeClient = window;
}
function whenWorkspaceWindowActivated(handler) {
    workspace.clientActivated.connect(handler);
}
