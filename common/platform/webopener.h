#pragma once

#include <QString>

namespace tamsel::platform {

class WebOpener {
public:
    virtual ~WebOpener() = default;
    virtual bool open(const QString& address) = 0;
};

} // namespace tamsel::platform
