#pragma once

// A real browser for tests and probes: Debian's headless chromium, driven
// over its DevTools protocol through a QWebSocket on the Qt event loop.
// Each phone is a page in a browser context of its own (its own storage),
// sized and touched like a phone.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWebSocket>

#include <map>
#include <memory>
#include <utility>

namespace tamsel::test {

class Phone;

class Browser {
public:
    // `hostRules` is chromium's --host-resolver-rules, e.g. "MAP judge.test
    // 127.0.0.1": a name that is not localhost keeps pages out of a secure
    // context, as on a phone in a LAN.
    explicit Browser(const QString& hostRules);
    ~Browser();

    // The browser program found on this machine, empty if none.
    static QString program();
    bool started() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    QString startError() const { return m_error; }

    // A phone: a page of 390 × 844 CSS pixels with touch, in a context of its own.
    std::unique_ptr<Phone> newPhone();

    // Sends a command and waits for its answer: its "result", or an object
    // with "error" when it failed or no answer came within `ms`.
    QJsonObject call(const QString& method, const QJsonObject& params = {}, const QString& session = {},
        int ms = 15000);
    // Sends a command and returns at once; waitAnswer() picks its answer up.
    int post(const QString& method, const QJsonObject& params = {}, const QString& session = {});
    QJsonObject waitAnswer(int id, int ms = 15000);

private:
    void onMessage(const QString& text);

    QTemporaryDir m_profile;
    QProcess m_process;
    QWebSocket m_socket;
    QString m_error;
    int m_nextId = 0;
    std::map<int, QJsonObject> m_answers;
};

class Phone {
public:
    Phone(Browser& browser, QString context, QString target, QString session);
    ~Phone();

    // Opens the address and waits until the page has loaded.
    bool open(const QString& url, int ms = 15000);
    bool reload(int ms = 15000);
    // Runs JavaScript in the page; its value (JSON-able), or undefined.
    QJsonValue evaluate(const QString& expression);
    // Waits until the JavaScript condition holds.
    bool waitUntil(const QString& condition, int ms = 15000);
    QString text(const QString& selector);
    // A finger's tap at the middle of the element. post: do not wait for the
    // browser to take it (two judges tapping at once).
    bool tap(const QString& selector);
    void postTap(const QString& selector);
    // Asleep: the page is hidden and frozen, as a phone's browser does when
    // the phone sleeps; it stops running. Awake: active and shown again.
    bool setAsleep(bool asleep);
    QByteArray screenshot(); // PNG
    const QString& session() const { return m_session; }

private:
    // The middle of the element in CSS pixels; false when it is not there.
    bool centre(const QString& selector, double& x, double& y);
    // The ids of the touch's two commands.
    std::pair<int, int> postTouch(double x, double y);

    Browser& m_browser;
    QString m_context;
    QString m_target;
    QString m_session;
};

} // namespace tamsel::test
