/*
 * Gives check boxes and radio buttons white words and no filled background through one shared
 * helper.
 */
#include "gui/widgets/page_choice_buttons.h"

namespace {

void ShowWordsInWhite(QAbstractButton& button) {
    QPalette palette = button.palette();
    // Both roles are set because styles differ in which one they paint the words with.
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    button.setPalette(palette);
    button.setAutoFillBackground(false);
    button.resize(button.sizeHint());
}

}  // namespace

PageCheckBox::PageCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    ShowWordsInWhite(*this);
}

PageRadioButton::PageRadioButton(const QString& text, QWidget* parent)
    : QRadioButton(text, parent) {
    ShowWordsInWhite(*this);
}
