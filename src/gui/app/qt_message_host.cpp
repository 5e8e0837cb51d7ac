/*
 * Turns engine messages into Qt boxes by two routes. A question runs a modal box on the thread
 * this object lives in; from another thread it is queued there as a Request, and the asker sleeps
 * on answered_ until the queued call or Close() marks it done. Information is queued without
 * waiting and passes through information_, whose front entry stays there until its box finishes.
 * mutex_ covers closed_, waiting_ and the Request fields, and is released before a box opens.
 */
#include "gui/app/qt_message_host.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QThread>
#include <cstdio>

#include "core/text_rules.h"
#include "gui/app/file_text.h"
#include "platform/desktop_notification.h"

// Shared by the asking thread and the queued call, because after Close() the asker can return
// while the queued call is still pending. buttons is kept so that Close() can work out the
// cautious answer.
struct QtMessageHost::Request {
    MessageButtons buttons = MessageButtons::Ok;
    bool done = false;
    MessageAnswer answer = MessageAnswer::Ok;
};

namespace {

QMessageBox::StandardButtons BoxButtons(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::YesNo:
        case MessageButtons::YesNoYesFirst:
            return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MessageButtons::Ok:
            break;
    }
    return QMessageBox::Ok;
}

// The button of the cautious answer: what Escape gives.
QMessageBox::StandardButton CautiousButton(MessageButtons buttons) {
    switch (DefaultAnswer(buttons)) {
        case MessageAnswer::No:
            return QMessageBox::No;
        case MessageAnswer::Cancel:
            return QMessageBox::Cancel;
        case MessageAnswer::Ok:
        case MessageAnswer::Yes:
            break;
    }
    return QMessageBox::Ok;
}

// What Return gives: Yes where the question says so, otherwise the cautious answer.
QMessageBox::StandardButton ReturnButton(MessageButtons buttons) {
    return buttons == MessageButtons::YesNoYesFirst ? QMessageBox::Yes : CautiousButton(buttons);
}

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// A box ended by reject(), as Close() does, gives a result code that is none of these buttons, so
// the default branch turns it into the cautious answer.
MessageAnswer AnswerOf(int button, MessageButtons buttons) {
    switch (button) {
        case QMessageBox::Ok:
            return MessageAnswer::Ok;
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        case QMessageBox::Cancel:
            return MessageAnswer::Cancel;
        default:
            return DefaultAnswer(buttons);
    }
}

// On Wayland a new window takes the keyboard focus, whatever it asks for.
bool WindowsTakeTheFocus() {
    // The prefix test also takes in the platform name "wayland-egl".
    return QGuiApplication::platformName().startsWith("wayland");
}

// Readable above the other windows and closed with the mouse, but never given the keyboard
// focus. Not a dialog: a window manager raises a dialog's main window with it.
void ShowWithoutTakingTheFocus(QMessageBox& box) {
    // Set before show(), because changing the flags of a visible widget hides it.
    box.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                       Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    box.setAttribute(Qt::WA_ShowWithoutActivating);
    box.show();
}

}  // namespace

QtMessageHost::QtMessageHost(QObject* parent) : QObject(parent) {}

QtMessageHost::~QtMessageHost() {
    Close();
}

MessageAnswer QtMessageHost::ShowMessage(const std::string& text, MessageButtons buttons,
                                         MessageIcon icon) {
    // Runs on the calling thread, before anything is queued.
    const std::string details = details_ ? details_(text) : std::string();
    std::fprintf(stderr, "%s\n", EscapeControlsKeepingLines(text).c_str());
    if (!details.empty())
        std::fprintf(stderr, "%s\n", EscapeControlsKeepingLines(details).c_str());
    std::fflush(stderr);
    // On the object's own thread the box opens directly: a queued call could not run while that
    // same thread waited for it.
    if (QThread::currentThread() == thread())
        return Ask(text, details, buttons, icon);

    auto request = std::make_shared<Request>();
    request->buttons = buttons;
    // Held from the closed_ check until the wait starts, so Close() cannot run in between and miss
    // a request that is about to join waiting_.
    std::unique_lock lock(mutex_);
    if (closed_)
        return DefaultAnswer(buttons);
    waiting_.push_back(request);
    QMetaObject::invokeMethod(
        this,
        [this, request, text, details, buttons, icon] {
            MessageAnswer answer = Ask(text, details, buttons, icon);
            std::lock_guard answering(mutex_);
            // If Close() answered first, its cautious answer stands and the request has already
            // left waiting_.
            if (!request->done) {
                request->done = true;
                request->answer = answer;
                waiting_.remove(request);
            }
            // All askers share this one condition, so all are woken and each checks its own done
            // flag.
            answered_.notify_all();
        },
        Qt::QueuedConnection);
    // Waiting releases mutex_, which Ask needs on the other thread.
    answered_.wait(lock, [&] { return request->done; });
    return request->answer;
}

MessageAnswer QtMessageHost::Ask(const std::string& text, const std::string& details,
                                 MessageButtons buttons, MessageIcon icon) {
    {
        // Locked for this check only: exec() below runs an event loop, in which Close() or another
        // queued request may need the same mutex.
        std::lock_guard lock(mutex_);
        if (closed_)
            return DefaultAnswer(buttons);
    }
    QMessageBox box(BoxIcon(icon), "Zorvane", FromFileText(text), BoxButtons(buttons),
                    parentWindow_);
    if (!details.empty())
        box.setInformativeText(QString::fromStdString(details));
    box.setDefaultButton(ReturnButton(buttons));
    box.setEscapeButton(CautiousButton(buttons));
    QPointer<QMessageBox> open(&box);
    // More than one box can be listed, since the event loop inside exec() may deliver a further
    // request that opens its own.
    openBoxes_.push_back(open);
    int button = box.exec();
    openBoxes_.remove(open);
    return AnswerOf(button, buttons);
}

void QtMessageHost::Inform(const std::string& text, MessageIcon icon) {
    std::fprintf(stderr, "%s\n", EscapeControlsKeepingLines(text).c_str());
    std::fflush(stderr);
    // Queued even when called on the user-interface thread, so the caller goes on before any box
    // appears.
    QMetaObject::invokeMethod(
        this, [this, text, icon] { TakeInformation(text, icon); }, Qt::QueuedConnection);
}

QMessageBox* QtMessageHost::InformationBox() const {
    return informationBox_.data();
}

bool QtMessageHost::WindowHidden() const {
    return !parentWindow_ || !parentWindow_->isVisible() || parentWindow_->isMinimized();
}

void QtMessageHost::TakeInformation(const std::string& text, MessageIcon icon) {
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            return;
    }
    // Comes before the search for duplicates, so a repeated message reaches the note line again.
    if (noteLine_)
        noteLine_(text);
    for (std::size_t i = 0; i < information_.size(); ++i) {
        if (information_[i].text != text)
            continue;
        // A second arrival of the front text makes the count 2 and the open box says "This
        // happened 2 times."; for a text further back only the count rises, and
        // ShowNextInformation writes it later.
        ++information_[i].count;
        if (i == 0 && informationBox_)
            informationBox_->setInformativeText(
                QString("This happened %1 times.").arg(information_[i].count));
        return;
    }
    // Returns before queuing, so information_ stays empty here and a repeated text sends another
    // notification.
    if (WindowsTakeTheFocus()) {
        SendDesktopNotification("Zorvane", text);
        return;
    }
    information_.push_back({text, icon, 1});
    if (WindowHidden())
        SendDesktopNotification("Zorvane", text);
    if (!informationBox_)
        ShowNextInformation();
}

void QtMessageHost::ShowNextInformation() {
    if (information_.empty())
        return;
    const Information& shown = information_.front();
    auto* box = new QMessageBox(BoxIcon(shown.icon), "Zorvane", FromFileText(shown.text),
                                QMessageBox::Ok, parentWindow_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    if (shown.count > 1)
        box->setInformativeText(QString("This happened %1 times.").arg(shown.count));
    connect(box, &QMessageBox::finished, this, [this] {
        // Cleared by hand because the closed box is deleted only later; until then TakeInformation
        // would take it for a box still on screen.
        informationBox_ = nullptr;
        if (!information_.empty())
            information_.pop_front();
        ShowNextInformation();
    });
    informationBox_ = box;
    ShowWithoutTakingTheFocus(*box);
}

void QtMessageHost::Close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        for (const auto& request : waiting_) {
            request->done = true;
            request->answer = DefaultAnswer(request->buttons);
        }
        waiting_.clear();
    }
    answered_.notify_all();
    // reject() only asks each exec() to end; Ask removes its entry after this loop has finished,
    // so the list does not change underneath it.
    for (const QPointer<QMessageBox>& box : openBoxes_)
        if (box)
            box->reject();
    // Emptied before the box closes: its finished handler calls ShowNextInformation, which would
    // otherwise open the next waiting message.
    information_.clear();
    if (informationBox_)
        informationBox_->close();
}
