#pragma once

#include <QString>
#include <QWidget>

// A group frame on a page: a thin light outline with its caption in white set into the top
// line, over the page's own background.
class PageFrame : public QWidget {
    Q_OBJECT
  public:
    explicit PageFrame(const QString& caption, QWidget* parent = nullptr);
    const QString& Caption() const { return caption_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString caption_;
};
