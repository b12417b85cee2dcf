/*
 * Starts a headless chromium in a temporary profile, reads its DevTools port from the file the
 * browser writes there, and talks to it over a WebSocket whose messages arrive through the Qt
 * event loop. Commands go out through post() with rising ids; onMessage() files each answer by id
 * in m_answers, and waitAnswer() turns the loop until that id shows up, then takes it out. call()
 * joins the two. Each Phone gets its own browser context, target and flattened session from
 * newPhone(), and it uses its Browser even in its destructor, so the Browser must outlive it.
 */
#include "tests/support/browser.h"

#include "tests/support/eventwait.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QUrl>

#include <unistd.h>

namespace tamsel::test {
namespace {

// Failures share the shape of waitAnswer's own failures: an object whose only key is "error",
// which callers test with contains("error").
QJsonObject failure(const QString& why)
{
    return {{QStringLiteral("error"), why}};
}

// A text as a JavaScript string literal.
QString jsString(const QString& text)
{
    // The compact JSON of a one-element array, e.g. ["it's"], minus its first and last character
    // is the quoted and escaped string, ready to splice into JavaScript.
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

} // namespace

// Names are looked up on PATH in order and the first hit wins, so the headless shell is chosen
// when both are installed.
QString Browser::program()
{
    // The headless shell starts in about half a second; the full browser
    // does the same work more slowly.
    for (const char* name : {"chromium-headless-shell", "chromium"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

Browser::Browser(const QString& hostRules)
{
    // Connected before the socket opens, so no answer can arrive before onMessage is in place to
    // file it.
    QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString& text) { onMessage(text); });
    const QString browser = program();
    // Each failure returns early with m_error set; started() stays false because the socket never
    // connects.
    if (browser.isEmpty()) {
        m_error = QStringLiteral("no chromium-headless-shell or chromium on PATH");
        return;
    }
    // Port 0 lets the browser pick a free port, which it writes to DevToolsActivePort in the
    // --user-data-dir; m_profile is a temporary directory, so each Browser starts with empty
    // storage.
    QStringList args{QStringLiteral("--remote-debugging-port=0"), QStringLiteral("--user-data-dir=") + m_profile.path(),
        QStringLiteral("--host-resolver-rules=") + hostRules, QStringLiteral("--disable-gpu"),
        QStringLiteral("--disable-dev-shm-usage"), QStringLiteral("--no-first-run"),
        QStringLiteral("--no-default-browser-check"), QStringLiteral("--disable-background-networking"),
        QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"), QStringLiteral("--mute-audio"),
        QStringLiteral("--disable-features=Translate,MediaRouter,OptimizationHints")};
    // The headless shell needs no flag for it; only the full browser needs --headless.
    if (!browser.endsWith(QStringLiteral("headless-shell")))
        args << QStringLiteral("--headless");
    // Root (CI, or root in a user namespace) cannot have chromium's sandbox.
    if (geteuid() == 0)
        args << QStringLiteral("--no-sandbox");
    args << QStringLiteral("about:blank");
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(browser, args);
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("chromium did not start");
        return;
    }
    // The browser names its DevTools port and path in its profile.
    QFile active(m_profile.filePath(QStringLiteral("DevToolsActivePort")));
    QStringList lines;
    // Polls for up to 20 s on the event loop: the file may not exist yet or be half written, so it
    // waits for two non-empty lines, and stops early if the browser exits.
    waitFor(
        [&] {
            if (m_process.state() != QProcess::Running)
                return true;
            if (!active.open(QIODevice::ReadOnly))
                return false;
            lines = QString::fromLatin1(active.readAll()).split(u'\n', Qt::SkipEmptyParts);
            active.close();
            return lines.size() >= 2;
        },
        20000);
    if (lines.size() < 2) {
        m_error = QStringLiteral("chromium did not open its DevTools port");
        return;
    }
    // Raised to 256 MiB so that large answers, such as a screenshot's base64 PNG, are not refused.
    m_socket.setMaxAllowedIncomingMessageSize(256 * 1024 * 1024);
    m_socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(lines[0], lines[1])));
    waitFor([&] { return m_socket.state() == QAbstractSocket::ConnectedState || m_process.state() != QProcess::Running; },
        10000);
    if (!started())
        m_error = QStringLiteral("could not reach chromium's DevTools: ") + m_socket.errorString();
}

// Closes the socket, then asks the browser to quit and kills it after 5 s; both waits are bounded,
// so a hung browser holds the test for about 10 s at most.
Browser::~Browser()
{
    m_socket.close();
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

// Only answers to commands carry an id; events, which have none, are dropped, and so is text that
// is not a JSON object, which parses to an empty object.
void Browser::onMessage(const QString& text)
{
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    if (message.contains(QStringLiteral("id")))
        m_answers[message.value(QStringLiteral("id")).toInt()] = message;
}

// Ids start at 1 and rise by one per command for the life of the Browser, shared by all phones, so
// each id names one command; with an empty session the command goes to the browser rather than a
// page. flush writes the frame at once rather than when the loop next runs.
int Browser::post(const QString& method, const QJsonObject& params, const QString& session)
{
    const int id = ++m_nextId;
    QJsonObject command{{QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
    if (!session.isEmpty())
        command.insert(QStringLiteral("sessionId"), session);
    m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact)));
    m_socket.flush();
    return id;
}

// Checks every 2 ms as the loop files answers. Only this method erases entries, so an answer that
// arrives after its timeout stays in m_answers.
QJsonObject Browser::waitAnswer(int id, int ms)
{
    if (!waitFor([&] { return m_answers.count(id) != 0; }, ms, 2))
        return failure(QStringLiteral("no answer"));
    const QJsonObject answer = m_answers[id];
    m_answers.erase(id);
    // A protocol error becomes an "error" string holding the error object as JSON; success returns
    // only "result", which is empty for commands that give none.
    if (answer.contains(QStringLiteral("error")))
        return failure(QString::fromUtf8(QJsonDocument(answer.value(QStringLiteral("error")).toObject()).toJson()));
    return answer.value(QStringLiteral("result")).toObject();
}

QJsonObject Browser::call(const QString& method, const QJsonObject& params, const QString& session, int ms)
{
    return waitAnswer(post(method, params, session), ms);
}

// The steps run in order, each using the previous answer: a new context, a blank page in it, then
// a flattened session on that page. A failed step leaves an empty id that makes the later steps
// fail, so only the session is checked.
std::unique_ptr<Phone> Browser::newPhone()
{
    const QString context
        = call(QStringLiteral("Target.createBrowserContext")).value(QStringLiteral("browserContextId")).toString();
    const QString target = call(QStringLiteral("Target.createTarget"),
        {{QStringLiteral("url"), QStringLiteral("about:blank")}, {QStringLiteral("browserContextId"), context}})
                               .value(QStringLiteral("targetId"))
                               .toString();
    const QString session = call(QStringLiteral("Target.attachToTarget"),
        {{QStringLiteral("targetId"), target}, {QStringLiteral("flatten"), true}})
                                .value(QStringLiteral("sessionId"))
                                .toString();
    if (session.isEmpty())
        return nullptr;
    // 390 by 844 CSS pixels at scale 2 is a 780 by 1688 pixel screen; mobile and touch emulation
    // make the page behave as on a phone.
    call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
        {{QStringLiteral("width"), 390}, {QStringLiteral("height"), 844}, {QStringLiteral("deviceScaleFactor"), 2},
            {QStringLiteral("mobile"), true}},
        session);
    call(QStringLiteral("Emulation.setTouchEmulationEnabled"),
        {{QStringLiteral("enabled"), true}, {QStringLiteral("maxTouchPoints"), 5}}, session);
    call(QStringLiteral("Page.enable"), {}, session);
    return std::make_unique<Phone>(*this, context, target, session);
}

// ----- a phone -------------------------------------------------------------------------

Phone::Phone(Browser& browser, QString context, QString target, QString session)
    : m_browser(browser)
    , m_context(std::move(context))
    , m_target(std::move(target))
    , m_session(std::move(session))
{
}

// Closes the page, then disposes its context, each waiting up to the default 15 s.
Phone::~Phone()
{
    m_browser.call(QStringLiteral("Target.closeTarget"), {{QStringLiteral("targetId"), m_target}});
    m_browser.call(QStringLiteral("Target.disposeBrowserContext"), {{QStringLiteral("browserContextId"), m_context}});
}

// Page.navigate can succeed as a command yet report a failed load in errorText, so both keys are
// checked. The wait then needs location.href equal to the url as written, so an old page cannot
// pass; each step may take up to ms, so the whole can take twice that.
bool Phone::open(const QString& url, int ms)
{
    const QJsonObject r = m_browser.call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), url}}, m_session, ms);
    if (r.contains(QStringLiteral("error")) || r.contains(QStringLiteral("errorText")))
        return false;
    return waitUntil(QStringLiteral("document.readyState === 'complete' && location.href === ") + jsString(url), ms);
}

// The mark lives only in the old document; a reloaded one starts without it, so the old document
// still reporting complete cannot satisfy the wait. Page.reload's own answer is ignored.
bool Phone::reload(int ms)
{
    evaluate(QStringLiteral("window.__beforeReload = true"));
    m_browser.call(QStringLiteral("Page.reload"), {}, m_session, ms);
    return waitUntil(QStringLiteral("document.readyState === 'complete' && window.__beforeReload === undefined"), ms);
}

// returnByValue sends the value as JSON rather than as a handle, and awaitPromise waits for a
// promise's outcome. A thrown exception gives undefined, and so does an error from call(), which
// has no "result".
QJsonValue Phone::evaluate(const QString& expression)
{
    const QJsonObject r = m_browser.call(QStringLiteral("Runtime.evaluate"),
        {{QStringLiteral("expression"), expression}, {QStringLiteral("returnByValue"), true},
            {QStringLiteral("awaitPromise"), true}},
        m_session);
    if (r.contains(QStringLiteral("exceptionDetails")))
        return QJsonValue(QJsonValue::Undefined);
    return r.value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
}

// The !!( ) makes any truthy value count. The deadline is checked only between tries, 20 ms apart,
// and each evaluate may block up to 15 s itself.
bool Phone::waitUntil(const QString& condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (evaluate(QStringLiteral("!!(") + condition + u')').toBool())
            return true;
        settle(20);
    }
    return false;
}

// A missing element gives {}, whose textContent is undefined, so the result is an empty string.
QString Phone::text(const QString& selector)
{
    return evaluate(QStringLiteral("(document.querySelector(%1) || {}).textContent").arg(jsString(selector))).toString();
}

// Viewport CSS pixels, as touch events take them: a box at left 10, top 100, 200 wide and 40 high
// gives (110, 120). A missing element returns null, which becomes an empty array.
bool Phone::centre(const QString& selector, double& x, double& y)
{
    const QJsonArray at = evaluate(QStringLiteral("(() => { const e = document.querySelector(%1); if (!e) return null;"
                                                  " const r = e.getBoundingClientRect();"
                                                  " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                                       .arg(jsString(selector)))
                              .toArray();
    if (at.size() != 2)
        return false;
    x = at[0].toDouble();
    y = at[1].toDouble();
    return true;
}

// Both commands go out without waiting, so they are sent back to back; the caller decides whether
// to wait on the returned ids.
std::pair<int, int> Phone::postTouch(double x, double y)
{
    const QJsonArray finger{QJsonObject{{QStringLiteral("x"), x}, {QStringLiteral("y"), y}}};
    const int down = m_browser.post(QStringLiteral("Input.dispatchTouchEvent"),
        {{QStringLiteral("type"), QStringLiteral("touchStart")}, {QStringLiteral("touchPoints"), finger}}, m_session);
    const int up = m_browser.post(QStringLiteral("Input.dispatchTouchEvent"),
        {{QStringLiteral("type"), QStringLiteral("touchEnd")}, {QStringLiteral("touchPoints"), QJsonArray()}}, m_session);
    return {down, up};
}

// Both answers are waited for even when the first failed, so neither is left behind in m_answers.
bool Phone::tap(const QString& selector)
{
    double x = 0;
    double y = 0;
    if (!centre(selector, x, y))
        return false;
    const auto [down, up] = postTouch(x, y);
    const bool pressed = !m_browser.waitAnswer(down).contains(QStringLiteral("error"));
    return !m_browser.waitAnswer(up).contains(QStringLiteral("error")) && pressed;
}

// Finding the centre still waits on evaluate; only the touch is left unanswered, and its two
// answers stay in m_answers since nothing collects them.
void Phone::postTap(const QString& selector)
{
    double x = 0;
    double y = 0;
    if (centre(selector, x, y))
        postTouch(x, y);
}

bool Phone::setAsleep(bool asleep)
{
    // A phone's browser hides the page before it freezes it, and shows it
    // again once it is active (touch input stays blocked otherwise).
    const int window = m_browser.call(QStringLiteral("Browser.getWindowForTarget"), {{QStringLiteral("targetId"), m_target}})
                           .value(QStringLiteral("windowId"))
                           .toInt();
    const auto show = [&](const char16_t* state) {
        return m_browser.call(QStringLiteral("Browser.setWindowBounds"),
            {{QStringLiteral("windowId"), window},
                {QStringLiteral("bounds"), QJsonObject{{QStringLiteral("windowState"), QString::fromUtf16(state)}}}});
    };
    const auto lifecycle = [&](const char16_t* state) {
        return m_browser.call(
            QStringLiteral("Page.setWebLifecycleState"), {{QStringLiteral("state"), QString::fromUtf16(state)}}, m_session);
    };
    // Asleep: minimise, then freeze. Awake: the reverse, activate, then show normal. Both steps
    // run even when the first fails.
    const QJsonObject first = asleep ? show(u"minimized") : lifecycle(u"active");
    const QJsonObject second = asleep ? lifecycle(u"frozen") : show(u"normal");
    return !first.contains(QStringLiteral("error")) && !second.contains(QStringLiteral("error"));
}

// The PNG comes base64 in "data"; without it, as on failure, the result is empty.
QByteArray Phone::screenshot()
{
    const QJsonObject r = m_browser.call(
        QStringLiteral("Page.captureScreenshot"), {{QStringLiteral("format"), QStringLiteral("png")}}, m_session);
    return QByteArray::fromBase64(r.value(QStringLiteral("data")).toString().toLatin1());
}

} // namespace tamsel::test
