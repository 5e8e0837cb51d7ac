#pragma once

#include <QPixmap>
#include <QString>

// The program's pictures, kept as Qt resources under their file names (skins/main.png,
// icons/tab_keys_normal.png, ...).

// Makes the resources of the program's library available; called once before any is loaded.
void InitResources();

QString ResourcePath(const QString& name);
// The picture, or a null pixmap when the resource is missing.
QPixmap ResourcePixmap(const QString& name);
