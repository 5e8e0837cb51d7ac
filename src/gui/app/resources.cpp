#include "gui/app/resources.h"

#include <QGuiApplication>
#include <QtGlobal>

void InitResources() {
    Q_INIT_RESOURCE(zorvane);
}

QString ResourcePath(const QString& name) {
    return ":/" + name;
}

QPixmap ResourcePixmap(const QString& name) {
    // A picture drawn twice as large, where there is one, for a screen at 200 %.
    if (qGuiApp && qGuiApp->devicePixelRatio() > 1.0) {
        QString large = name;
        large.insert(large.lastIndexOf('.'), "@2x");
        QPixmap twice(ResourcePath(large));
        if (!twice.isNull()) {
            twice.setDevicePixelRatio(2.0);
            return twice;
        }
    }
    return QPixmap(ResourcePath(name));
}
