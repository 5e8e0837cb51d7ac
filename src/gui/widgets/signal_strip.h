#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "keys/signal_picture.h"

// A pulse train drawn to scale (keys/signal_picture.h) under a one-line caption: marks as
// filled bars, spaces as the base line, the time axis in milliseconds below. Hovering over a
// pulse shows its position, kind and duration in a tool tip. Without durations it shows only
// the caption and, as its tool tip, the hint.
class SignalStrip : public QWidget {
    Q_OBJECT
  public:
    explicit SignalStrip(QWidget* parent = nullptr);

    void SetSignal(std::vector<std::uint32_t> durations, const QString& caption);
    void SetHint(const QString& hint) { hint_ = hint; }
    const std::vector<std::uint32_t>& Durations() const { return durations_; }
    const QString& Caption() const { return caption_; }
    // The picture as drawn, in the widget's coordinates.
    SignalPicture Picture() const;
    // What the tool tip says over x, empty outside the train.
    QString PulseText(double x) const;

  signals:
    void DoubleClicked();
    void Changed();

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    int CaptionHeight() const;

    std::vector<std::uint32_t> durations_;
    QString caption_;
    QString hint_;
};
