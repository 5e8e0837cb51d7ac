#pragma once

#include <QComboBox>
#include <QPixmap>
#include <QVector>

// A drop-down list whose items carry a small picture: one picture in the list, another while the
// item is the highlighted one. The pictures come from one strip of square images side by side,
// magenta transparent.
class ImageComboBox : public QComboBox {
    Q_OBJECT
  public:
    explicit ImageComboBox(QWidget* parent = nullptr);

    void SetImageStrip(const QPixmap& strip);
    int ImageCount() const { return int(images_.size()); }
    // Appends an item with image `image`, drawn as image `selectedImage` while highlighted.
    void AddImageItem(const QString& text, int image, int selectedImage);
    // For a selector whose item only the user chooses: the first item added is not chosen for
    // them, and removing the chosen item leaves none chosen (never a neighbour, silently).
    void AppendChoice(const QString& text, int image, int selectedImage);
    void RemoveChoice(int index);

  private:
    QVector<QPixmap> images_;
};
