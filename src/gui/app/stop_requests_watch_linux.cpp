// The stop requests on Linux: the termination signals' descriptor, watched by the event loop.

#include <QSocketNotifier>

#include "gui/app/stop_requests_watch.h"
#include "platform/linux/devices/termination_signals.h"

void WatchStopRequests(QObject* context, std::function<void()> onRequest) {
    const int descriptor = WatchTerminationSignals();
    if (descriptor < 0)
        return;
    auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context,
                     [descriptor, onRequest = std::move(onRequest)] {
                         DrainTerminationSignals(descriptor);
                         onRequest();
                     });
}
