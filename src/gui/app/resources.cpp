#include "gui/app/resources.h"

#include <QtGlobal>

void InitResources() {
    Q_INIT_RESOURCE(zorvane);
}

QString ResourcePath(const QString& name) {
    return ":/" + name;
}

QPixmap ResourcePixmap(const QString& name) {
    return QPixmap(ResourcePath(name));
}
