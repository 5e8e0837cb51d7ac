// The stop requests on Windows: the end of the user's session (WM_QUERYENDSESSION), which Qt
// passes on as a request to commit data. The process may end right after it, so onRequest runs
// at once, on the user-interface thread that receives the message.

#include <QGuiApplication>
#include <QSessionManager>

#include "gui/app/stop_requests_watch.h"

void WatchStopRequests(QObject* context, std::function<void()> onRequest) {
    QObject::connect(
        qGuiApp, &QGuiApplication::commitDataRequest, context,
        [onRequest = std::move(onRequest)](QSessionManager&) { onRequest(); },
        Qt::DirectConnection);
}
