#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

namespace tamsel::hub {

// The head of one HTTP request as a phone's browser sends it to the relay's
// phone port: the request line and the header fields, names in lower case.
struct RequestHead {
    QByteArray method;
    QByteArray target;  // as sent: path and query
    QByteArray version; // "HTTP/1.1"
    std::vector<std::pair<QByteArray, QByteArray>> fields;

    // The value of a field (name in lower case); empty when it is absent.
    QByteArray field(QByteArrayView name) const;
    int fieldCount(QByteArrayView name) const;
};

struct HeadRead {
    enum class Status {
        Incomplete, // no blank line yet: wait for more bytes
        Complete,
        TooLarge,   // no end within kMaxHeadBytes
        Malformed,
    };
    Status status = Status::Incomplete;
    RequestHead head;   // Complete only
    qsizetype length = 0; // Complete: bytes of the head, the blank line included
};

// The head reader reads nothing past this many bytes: a peer that never ends
// its head costs at most this much.
constexpr qsizetype kMaxHeadBytes = 8192;

// Reads a request head from the bytes received so far. Strict: lines end in
// CR LF, no folded lines, header names are tokens, no control characters,
// at most 64 fields. Never reads past kMaxHeadBytes.
HeadRead readHead(QByteArrayView bytes);

// What the relay does with a complete head.
struct PhoneRequest {
    enum class Kind {
        Page,    // answer with the judge page
        Upgrade, // hand the connection to the WebSocket server
        Refused, // answer with `status` and close
    };
    Kind kind = Kind::Refused;
    int status = 400;         // Refused: the HTTP status
    bool headOnly = false;    // Page: a HEAD request, no body
    bool currentCode = false; // Upgrade: the link's code is the current one
    QString key;              // Upgrade: the key the page came back with, or empty
};

// The rules of the phone port. The page lives at /j/<code>; the page's
// WebSocket at /j/<code>/ws, optionally with ?k=<key> (32 lower-case hex
// digits) when the page comes back. An upgrade must come from the page
// itself: Origin must be http:// + the Host it asked. A wrong or missing
// code is 403; an upgrade with an outdated code is let through only with a
// key (the seat rules then take only keys the relay issued), so a phone
// that joined before the code changed can still come back.
PhoneRequest judgeRequest(const RequestHead& head, QStringView code);

// A whole HTTP/1.1 response that closes the connection: status line,
// headers and body (left out for a HEAD request).
QByteArray httpResponse(int status, QByteArrayView contentType, QByteArrayView body, bool headOnly = false);
// The response to a refused request: the status and a line in Chinese.
QByteArray refusal(int status);
// The judge page as the relay serves it.
QByteArray pageResponse(bool headOnly);

} // namespace tamsel::hub
