// Every image the program loads, by the path it has under src/gui/resources/.
#pragma once

#include "glyphs.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

namespace art {

struct Resource {
    QString path;
    QImage image;
    bool keyed;  // the key colour marks holes, so its edge must be hard
};

// The five tabs in order, with where they sit in the main window.
struct TabPlace {
    QString name;
    QString word;
    Glyph glyph;
    int left;
    int width;
};
QList<TabPlace> tabPlaces();

// The worded buttons of the pages, by name, with their size in dialog units.
struct WordedButton {
    QString name;
    QString words;
    Glyph glyph;
    QSize dialogUnits;
};
QList<WordedButton> wordedButtons();
QSize buttonSize(const WordedButton& button);

QList<Resource> renderResources();
QString resourceCollection(const QList<Resource>& resources);  // the .qrc text

}  // namespace art
