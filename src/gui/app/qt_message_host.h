#pragma once

#include <QObject>
#include <QPointer>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>

#include "core/message_host.h"

class QMessageBox;
class QWidget;

// Messages of the engine as modal message boxes on the user-interface thread, each text also
// written to standard error. A message asked for on another thread is shown on the
// user-interface thread while the asking thread waits for the answer. Close() answers every
// waiting and every open message with the cautious answer, so a worker is never left waiting
// for a window that is going away.
//
// Informing messages (Inform: what a press raises) never wait and never take the keyboard
// focus from the user's program: they are shown one at a time in a box that is not modal, never
// activated and never raising the main window; one that arrives again while it is shown or
// waiting is counted, not queued again; while the window is hidden each new one also goes to the
// desktop as a notification. On Wayland, where any new window takes the focus, they open no
// window: each goes to the desktop as a notification (and to standard error, as every message).
// Every informing message is also shown on the window's note line.
class QtMessageHost : public QObject, public MessageHost {
    Q_OBJECT
  public:
    explicit QtMessageHost(QObject* parent = nullptr);
    ~QtMessageHost() override;

    // The window the boxes belong to; none before it exists.
    void SetParentWindow(QWidget* window) { parentWindow_ = window; }
    // A second text under a message (the box's informative text, and a line of standard error),
    // asked on the thread that shows the message; empty for none. The message keeps its text.
    using Details = std::function<std::string(const std::string& text)>;
    void SetDetails(Details details) { details_ = std::move(details); }
    // Where the window shows a line of text (the info panel's); each informing message goes
    // there too, so that it stays in sight in the window where no box is shown (Wayland).
    using NoteLine = std::function<void(const std::string& text)>;
    void SetNoteLine(NoteLine line) { noteLine_ = std::move(line); }

    MessageAnswer ShowMessage(const std::string& text, MessageButtons buttons,
                              MessageIcon icon) override;
    void Inform(const std::string& text, MessageIcon icon) override;

    void Close();

    // The informing box on screen, none when none is shown (for tests).
    QMessageBox* InformationBox() const;

  private:
    struct Request;
    struct Information {
        std::string text;
        MessageIcon icon;
        int count;
    };
    void TakeInformation(const std::string& text, MessageIcon icon);
    void ShowNextInformation();
    bool WindowHidden() const;
    MessageAnswer Ask(const std::string& text, const std::string& details, MessageButtons buttons,
                      MessageIcon icon);

    QPointer<QWidget> parentWindow_;
    Details details_;
    NoteLine noteLine_;  // user-interface thread only
    std::mutex mutex_;  // guards closed_ and waiting_
    std::condition_variable answered_;
    bool closed_ = false;
    std::list<std::shared_ptr<Request>> waiting_;
    std::list<QPointer<QMessageBox>> openBoxes_;  // user-interface thread only
    // User-interface thread only: the informing messages, the first one on screen.
    std::deque<Information> information_;
    QPointer<QMessageBox> informationBox_;
};
