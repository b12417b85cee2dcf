#pragma once

#include <QStringList>

namespace tamsel::platform {

// The installed font families, in the system's order.
class FontList {
public:
    virtual ~FontList() = default;
    virtual QStringList families() const = 0;
};

} // namespace tamsel::platform
