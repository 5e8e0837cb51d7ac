#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A text on its parent's background: the label draws no background of its own. Its colour
// flag picks the colour: 1 (the start) blue, 0 green. Setting the text repaints it at once; a
// text too long for the label ends in an ellipsis and shows whole in the tool tip. The text
// starts a few pixels in, clear of a frame the background may draw around the label.
class TransparentLabel : public QWidget {
    Q_OBJECT
  public:
    static constexpr QColor kFlagOneColour{5, 5, 255};
    // Green dark enough to read on the info panel's light inset (over 4.5:1).
    static constexpr QColor kFlagZeroColour{0, 110, 0};
    static constexpr int kTextIndent = 3;

    explicit TransparentLabel(QWidget* parent = nullptr);

    void SetText(const QString& text);
    void SetColourFlag(int flag);
    const QString& Text() const { return text_; }
    int ColourFlag() const { return colourFlag_; }
    QColor TextColour() const { return colourFlag_ ? kFlagOneColour : kFlagZeroColour; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString ShownText() const;

    QString text_;
    int colourFlag_ = 1;
};
