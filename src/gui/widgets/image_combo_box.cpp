/*
 * Cuts a strip into square pictures and attaches them to items by index. The strip has to be set
 * before items are added, since an item's icon is built from the pictures present at that moment.
 */
#include "gui/widgets/image_combo_box.h"

#include <QIcon>

#include "gui/shaping/skin.h"

ImageComboBox::ImageComboBox(QWidget* parent) : QComboBox(parent) {
    setFocusPolicy(Qt::ClickFocus);
}

void ImageComboBox::SetImageStrip(const QPixmap& strip) {
    images_.clear();
    if (strip.isNull())
        return;
    QImage image = WithKeyColourTransparent(strip.toImage());
    int side = image.height();
    // A 50 by 16 strip gives pictures at 0, 16 and 32; the last 2 pixels are dropped.
    for (int x = 0; x + side <= image.width(); x += side)
        images_.push_back(QPixmap::fromImage(image.copy(x, 0, side, side)));
    if (!images_.isEmpty())
        setIconSize(images_.front().size());
}

void ImageComboBox::AppendChoice(const QString& text, int image, int selectedImage) {
    // QComboBox selects the first item added to an empty list; restoring the saved -1 undoes that.
    const int chosen = currentIndex();
    AddImageItem(text, image, selectedImage);
    setCurrentIndex(chosen);
}

void ImageComboBox::RemoveChoice(int index) {
    // Compared before removeItem, which can move the current index.
    const bool chosen = index == currentIndex();
    removeItem(index);
    if (chosen)
        setCurrentIndex(-1);
}

void ImageComboBox::AddImageItem(const QString& text, int image, int selectedImage) {
    QIcon icon;
    if (image >= 0 && image < images_.size())
        icon.addPixmap(images_[image], QIcon::Normal);
    if (selectedImage >= 0 && selectedImage < images_.size())
        icon.addPixmap(images_[selectedImage], QIcon::Selected);
    addItem(icon, text);
}
