/*
 * Parses and judges the HTTP request heads that phone browsers send to the relay's phone port, and
 * builds the replies. readHead finds the blank line within the first kMaxHeadBytes, checks the
 * request line and each field line strictly, and returns a RequestHead with lower-case field
 * names. judgeRequest then turns a complete head and the current join code into one of three
 * outcomes: serve the judge page, hand the connection to the WebSocket side, or refuse with a
 * status. httpResponse, refusal and pageResponse build whole responses that close the connection,
 * and the page is read from a Qt resource once.
 */
#include "hub/requesthead.h"

#include <QFile>

#include <algorithm>

// Q_INIT_RESOURCE declares its function in the enclosing namespace, so it is
// used from the global one.
static void registerJudgePageQrc()
{
    Q_INIT_RESOURCE(judgepage);
}

namespace tamsel::hub {
namespace {

// A longer target makes readHead report Malformed, not TooLarge.
constexpr qsizetype kMaxTarget = 2048;
// The 65th field line makes the head Malformed.
constexpr int kMaxFields = 64;
constexpr qsizetype kKeyDigits = 32;
constexpr qsizetype kWebSocketKeyLength = 24; // 16 bytes in base64

// The token characters of HTTP: letters, digits and the listed punctuation; used for the method
// and field names.
bool isTokenChar(char c)
{
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text)
{
    // An empty text is no token, so an empty method or an empty field name is refused.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

// Visible characters, spaces and tabs, and bytes above ASCII (a value may
// carry UTF-8); no control characters.
bool isFieldValue(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Tab is the only control byte allowed; DEL (0x7f) is refused, and bytes from 0x80 up
        // pass.
        return u == '\t' || (u >= 0x20 && u != 0x7f);
    });
}

bool isTarget(QByteArrayView text)
{
    // Origin-form only: the target must start with '/', so "*" and absolute URLs are refused, and
    // it must hold only visible ASCII with no spaces.
    return text.size() <= kMaxTarget && text.startsWith('/') && std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7f;
    });
}

QByteArrayView trimmedBlanks(QByteArrayView text)
{
    // Only spaces and tabs are stripped; CR and LF never reach here because lines are already
    // split on them.
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

bool sameText(QByteArrayView a, QByteArrayView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Whether a comma-separated field holds the token (Connection: keep-alive, Upgrade).
bool listHas(QByteArrayView list, QByteArrayView token)
{
    // The loop runs while from <= size so the item after the last comma is tried too. Example
    // "keep-alive, Upgrade" with token "upgrade": the slice "keep-alive" fails, from becomes 11,
    // no comma is found, so the slice " Upgrade" is trimmed and matches without regard to case.
    qsizetype from = 0;
    while (from <= list.size()) {
        qsizetype comma = list.indexOf(',', from);
        if (comma < 0)
            comma = list.size();
        if (sameText(trimmedBlanks(list.sliced(from, comma - from)), token))
            return true;
        from = comma + 1;
    }
    return false;
}

bool isBase64(QByteArrayView text)
{
    // Only the alphabet is checked; judgeRequest checks the length separately.
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' || c == '/'
            || c == '=';
    });
}

bool isKey(QByteArrayView text)
{
    // Exactly 32 characters of 0-9 and lower-case a-f; upper-case hex is refused.
    return text.size() == kKeyDigits && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

PhoneRequest refused(int status)
{
    PhoneRequest r;
    r.kind = PhoneRequest::Kind::Refused;
    r.status = status;
    return r;
}

QByteArrayView reason(int status)
{
    // The reason phrase for the status line; any status not listed here reads "Error".
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Error";
    }
}

} // namespace

QByteArray RequestHead::field(QByteArrayView name) const
{
    // The first field with this name wins; names are stored in lower case, so the caller must ask
    // in lower case.
    for (const auto& [n, value] : fields)
        if (n == name)
            return value;
    return {};
}

int RequestHead::fieldCount(QByteArrayView name) const
{
    // Used to refuse a request that repeats a field (Host, Origin, Sec-WebSocket-Key).
    return int(std::count_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == name; }));
}

HeadRead readHead(QByteArrayView bytes)
{
    HeadRead r;
    // Nothing past kMaxHeadBytes is looked at, so the blank line must end within the window.
    const QByteArrayView window = bytes.first(std::min(bytes.size(), kMaxHeadBytes));
    const qsizetype end = window.indexOf("\r\n\r\n");
    if (end < 0) {
        // No blank line: TooLarge once at least kMaxHeadBytes have arrived, else Incomplete.
        // Example: 100 bytes without CR LF CR LF ask for more; 8192 such bytes are given up on.
        r.status = bytes.size() >= kMaxHeadBytes ? HeadRead::Status::TooLarge : HeadRead::Status::Incomplete;
        return r;
    }
    // Preset so that every early return below reports Malformed.
    r.status = HeadRead::Status::Malformed;
    const QByteArrayView text = window.first(end);

    // The request line: METHOD SP target SP HTTP/1.x
    qsizetype lineEnd = text.indexOf("\r\n");
    // No CR LF before the blank line means a request line with no fields.
    if (lineEnd < 0)
        lineEnd = text.size();
    const QByteArrayView requestLine = text.first(lineEnd);
    const qsizetype firstSpace = requestLine.indexOf(' ');
    const qsizetype secondSpace = firstSpace < 0 ? -1 : requestLine.indexOf(' ', firstSpace + 1);
    // Exactly two single spaces. "GET /j/x HTTP/1.1" splits into GET, /j/x and HTTP/1.1; "GET  /x
    // HTTP/1.1" finds a third space and is refused.
    if (secondSpace < 0 || requestLine.indexOf(' ', secondSpace + 1) >= 0)
        return r;
    const QByteArrayView method = requestLine.first(firstSpace);
    const QByteArrayView target = requestLine.sliced(firstSpace + 1, secondSpace - firstSpace - 1);
    const QByteArrayView version = requestLine.sliced(secondSpace + 1);
    if (!isToken(method) || !isTarget(target) || (version != "HTTP/1.1" && version != "HTTP/1.0"))
        return r;

    RequestHead head;
    head.method = method.toByteArray();
    head.target = target.toByteArray();
    head.version = version.toByteArray();
    // Skips the CR LF after the request line; when there was none, from passes the end and no
    // field is read.
    qsizetype from = lineEnd + 2;
    while (from < text.size()) {
        qsizetype next = text.indexOf("\r\n", from);
        if (next < 0)
            next = text.size();
        const QByteArrayView line = text.sliced(from, next - from);
        from = next + 2;
        // The name is what stands before the first colon; later colons stay in the value.
        const qsizetype colon = line.indexOf(':');
        // A line that starts with a blank continues the one before: refused.
        if (colon <= 0 || !isToken(line.first(colon)))
            return r;
        const QByteArrayView value = trimmedBlanks(line.sliced(colon + 1));
        // The limit is checked before the field is added, so 64 fields pass and the 65th is
        // refused.
        if (!isFieldValue(value) || int(head.fields.size()) >= kMaxFields)
            return r;
        // Names are kept in lower case for field() and fieldCount(); values keep their case.
        head.fields.emplace_back(line.first(colon).toByteArray().toLower(), value.toByteArray());
    }
    r.status = HeadRead::Status::Complete;
    r.head = std::move(head);
    // The blank line's four bytes are counted, so bytes from length on belong to whatever follows
    // the head.
    r.length = end + 4;
    return r;
}

PhoneRequest judgeRequest(const RequestHead& head, QStringView code)
{
    const bool isHead = head.method == "HEAD";
    // Only GET and HEAD; anything else is 405.
    if (head.method != "GET" && !isHead)
        return refused(405);
    // Host must appear once and be non-empty; the Origin check below compares against it.
    if (head.fieldCount("host") != 1 || head.field("host").isEmpty())
        return refused(400);

    const QByteArrayView target(head.target);
    // Path and query split at the first '?'.
    const qsizetype mark = target.indexOf('?');
    const QByteArrayView path = mark < 0 ? target : target.first(mark);
    const bool hasQuery = mark >= 0;
    const QByteArrayView query = hasQuery ? target.sliced(mark + 1) : QByteArrayView();
    if (path == "/" || path == "/j" || path == "/j/")
        return refused(403); // a link without its code
    if (!path.startsWith("/j/"))
        return refused(404);
    // What follows "/j/" is the code up to the next slash. Example "/j/AB12/ws?k=…": given is
    // "AB12", tail is "/ws".
    const QByteArrayView rest = path.sliced(3);
    const qsizetype slash = rest.indexOf('/');
    const QByteArrayView given = slash < 0 ? rest : rest.first(slash);
    const QByteArrayView tail = slash < 0 ? QByteArrayView() : rest.sliced(slash);
    if (!tail.isEmpty() && tail != "/" && tail != "/ws")
        return refused(404);
    // An empty code matches nothing, so while there is no code every page request is 403.
    const QByteArray codeBytes = code.toLatin1();
    const bool current = !codeBytes.isEmpty() && given == codeBytes;

    // The page itself is served only for the current code, at /j/<code> or /j/<code>/.
    if (tail != "/ws") {
        if (!current)
            return refused(403);
        PhoneRequest r;
        r.kind = PhoneRequest::Kind::Page;
        r.headOnly = isHead;
        return r;
    }

    // The page's WebSocket.
    QString key;
    if (hasQuery) {
        // The query must be exactly "k=" followed by a key. A bad query is 400 when the code is
        // current and 403 when it is not.
        if (!query.startsWith("k=") || !isKey(query.sliced(2)))
            return refused(current ? 400 : 403);
        key = QString::fromLatin1(query.sliced(2));
    }
    // An outdated code gets through only with a key; an empty key and an outdated code is 403.
    if (!current && key.isEmpty())
        return refused(403);
    const QByteArray host = head.field("host");
    if (head.fieldCount("origin") != 1 || !sameText(head.field("origin"), QByteArray("http://" + host)))
        return refused(403); // another site's page, or no page at all
    const QByteArray socketKey = head.field("sec-websocket-key");
    // The WebSocket handshake: no HEAD, HTTP/1.1 only, Upgrade websocket, a Connection list
    // holding upgrade, version 13, and one key of 24 base64 characters.
    if (isHead || head.version != "HTTP/1.1" || !sameText(head.field("upgrade"), "websocket")
        || !listHas(head.field("connection"), "upgrade") || head.field("sec-websocket-version") != "13"
        || head.fieldCount("sec-websocket-key") != 1 || socketKey.size() != kWebSocketKeyLength
        || !isBase64(socketKey))
        return refused(400);
    // A current code may come with an empty key, meaning a page joining for the first time.
    PhoneRequest r;
    r.kind = PhoneRequest::Kind::Upgrade;
    r.currentCode = current;
    r.key = key;
    return r;
}

QByteArray httpResponse(int status, QByteArrayView contentType, QByteArrayView body, bool headOnly)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status).toByteArray() + "\r\n";
    out += "Content-Type: " + contentType.toByteArray() + "\r\n";
    // Content-Length is the body's size even for HEAD, where the body itself is left out.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // The link carries the code: no cache keeps the page, no other site
    // learns the address, nothing loads from elsewhere.
    out += "Cache-Control: no-store\r\n"
           "X-Content-Type-Options: nosniff\r\n"
           "Referrer-Policy: no-referrer\r\n"
           "Content-Security-Policy: default-src 'none'; script-src 'unsafe-inline'; "
           "style-src 'unsafe-inline'; connect-src 'self'; base-uri 'none'; form-action 'none'; "
           "frame-ancestors 'none'\r\n"
           "Connection: close\r\n\r\n";
    if (!headOnly)
        out += body;
    return out;
}

QByteArray refusal(int status)
{
    // 403, 404 and 431 have their own lines; any other status gets the generic line.
    const QString line = status == 403 ? QStringLiteral("链接无效或已更换，请重新扫描评委二维码。")
        : status == 404                ? QStringLiteral("找不到这个页面。")
        : status == 431                ? QStringLiteral("请求过长。")
                                       : QStringLiteral("请求无效。");
    const QByteArray body = "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                            "<title>评委投票</title></head><body style=\"font-family:sans-serif;font-size:1.3em;"
                            "margin:2em 1em\"><p>"
        + line.toUtf8() + "</p></body></html>";
    // The Chinese line is sent as UTF-8, matching the charset both in the meta tag and in
    // Content-Type.
    return httpResponse(status, "text/html; charset=utf-8", body);
}

QByteArray pageResponse(bool headOnly)
{
    // Loaded on the first call only, with the resource registered first; if the file cannot be
    // opened the page is empty and is still answered with 200.
    static const QByteArray page = [] {
        registerJudgePageQrc();
        QFile file(QStringLiteral(":/hub/judgepage.html"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return httpResponse(200, "text/html; charset=utf-8", page, headOnly);
}

} // namespace tamsel::hub
