/*
 * Styles a QMenu through one style sheet set at construction, covering the frame, the items, the
 * selected item and the separators.
 */
#include "gui/widgets/popup_menu.h"

PopupMenu::PopupMenu(QWidget* parent) : QMenu(parent) {
    setStyleSheet(
        "QMenu { background: rgb(84, 89, 115); color: white; border: 1px solid rgb(40, 43, 58);"
        " padding: 3px; }"
        "QMenu::item { padding: 4px 22px 4px 14px; }"
        "QMenu::item:selected { background: rgb(122, 130, 168); color: white; }"
        "QMenu::separator { height: 1px; background: rgb(122, 130, 168); margin: 3px 6px; }");
}
