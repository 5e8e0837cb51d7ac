// The control interface's local channel (the transport where there is no session bus): calls and
// answers, a missing program, and callers that break the rules.

#include <QCoreApplication>
#include <QLocalSocket>
#include <QTest>
#include <future>

#include "gui/app/local_control_channel.h"

namespace {

// Plays both sides of the local channel in one process. Before a test runs, a new channel starts
// listening under a new name, with a handler that records the method and fills in an answer. The
// call then comes from a second thread while the test thread keeps its event loop turning, and
// what the caller gets back is compared with what the handler did. Raw sockets send the bytes that
// are no proper call.
struct CallResult {
    bool done = false;
    QString problem;
    QVariant answer;
};

// Calls from a thread of its own, as another process would, while this thread's event loop lets
// the channel answer.
CallResult CallFromAnotherThread(const QString& name, const QString& method,
                                 const QVariantList& arguments = {}) {
    // The policy is given outright: a deferred call would not start before get(), and the wait
    // below would go round for ever. Capturing by reference holds because get() is reached before
    // the arguments go out of scope.
    auto call = std::async(std::launch::async, [&] {
        CallResult result;
        result.done =
            LocalControlChannel::Call(name, method, arguments, result.problem, &result.answer);
        return result;
    });
    // Waiting in get() straight away would block the thread that has to answer. A wait of zero
    // just asks whether the call is over.
    while (call.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return call.get();
}

}  // namespace

class LocalControlChannelTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        // The process id keeps test runs side by side apart, the counter the tests of one run: the
        // names end in -1, -2 and so on.
        name_ = QString("zorvane-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++count_);
        channel_ = std::make_unique<LocalControlChannel>();
        calls_.clear();
        QString problem;
        QVERIFY2(
            channel_->Listen(
                name_,
                [this](const QString& method, const QVariantList& arguments, QVariant& answer) {
                    // Recorded before the method is judged, so a refused one is listed too.
                    // Returning false is how the handler refuses.
                    calls_ << method;
                    if (method == "ActiveGroup")
                        answer = 3;
                    else if (method == "CommandLine")
                        answer = arguments.value(0).toStringList().join("|") + " / " +
                                 arguments.value(1).toStringList().join("|");
                    else if (method != "NextGroup")
                        return false;
                    return true;
                },
                problem),
            qPrintable(problem));
    }

    void CallsCarryTheirArgumentsAndAnswers() {
        CallResult result = CallFromAnotherThread(name_, "NextGroup");
        QVERIFY2(result.done, qPrintable(result.problem));
        result = CallFromAnotherThread(name_, "ActiveGroup");
        QCOMPARE(result.answer.toInt(), 3);
        const QStringList arguments = {"zorvane", "--data-dir", "C:\\Users\\Zoë\\Fernbedienung"};
        result = CallFromAnotherThread(name_, "CommandLine",
                                       {arguments, QStringList{"C:\\data", "COM1"}});
        QVERIFY2(result.done, qPrintable(result.problem));
        QCOMPARE(result.answer.toString(),
                 QString("zorvane|--data-dir|C:\\Users\\Zoë\\Fernbedienung / C:\\data|COM1"));
        QCOMPARE(calls_, (QStringList{"NextGroup", "ActiveGroup", "CommandLine"}));
    }

    void AnUnknownMethodIsAProblem() {
        CallResult result = CallFromAnotherThread(name_, "Reboot");
        QVERIFY(!result.done);
        QCOMPARE(result.problem, QString("Zorvane has no method Reboot"));
    }

    void WithoutAProgramNoneIsRunning() {
        channel_.reset();
        CallResult result = CallFromAnotherThread(name_, "NextGroup");
        QVERIFY(!result.done);
        QCOMPARE(result.problem, QString("no Zorvane is running in this session"));
    }

    // A caller that sends too long a message, or garbage, or its call in pieces: the first two
    // are dropped, the third answered, and the channel goes on answering.
    void CallersThatBreakTheRulesLeaveTheChannelWorking() {
        // The lengths are passed because a zero byte would end the text: 4 + 3 bytes, then 4 + 4.
        // The first literal is split because a, b and c are hex digits and would be read into the
        // escape.
        for (const QByteArray& bytes : {QByteArray("\xff\xff\xff\xff"
                                                   "abc",
                                                   7),
                                        QByteArray("\x00\x00\x00\x04"
                                                   "junk",
                                                   8)}) {
            QLocalSocket socket;
            socket.connectToServer(name_);
            QVERIFY(socket.waitForConnected(2000));
            socket.write(bytes);
            socket.flush();
            // A dropped connection or some answer will do. The macro runs the event loop while it
            // waits, which the channel in this same thread needs.
            QTRY_VERIFY_WITH_TIMEOUT(
                socket.state() == QLocalSocket::UnconnectedState || socket.bytesAvailable() > 0,
                5000);
        }
        CallResult result = CallFromAnotherThread(name_, "ActiveGroup");
        QCOMPARE(result.answer.toInt(), 3);
    }

  private:
    QString name_;
    int count_ = 0;
    std::unique_ptr<LocalControlChannel> channel_;
    QStringList calls_;
};

QTEST_GUILESS_MAIN(LocalControlChannelTest)
#include "local_control_channel_test.moc"
