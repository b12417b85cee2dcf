#pragma once

#include <QString>

class QUrl;

namespace tamsel::platform {

class WebOpener {
public:
    virtual ~WebOpener() = default;
    // Whether a page was handed to the desktop's opener.
    virtual bool open(const QString& address) = 0;
};

// What the program hands to the desktop's opener: web pages, and pages in the
// program's own folder (its help page). The opener also starts programs, so
// every other scheme, and every file outside that folder or of another kind,
// is refused.
bool isOpenableAddress(const QUrl& url, const QString& ownFolder);

} // namespace tamsel::platform
