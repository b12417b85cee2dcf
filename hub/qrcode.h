#pragma once

#include <QByteArray>

#include <vector>

namespace tamsel::hub {

// The modules of a QR code (level M), row by row; `size` × `size`, empty
// when the text does not fit.
struct QrMatrix {
    int size = 0;
    std::vector<bool> dark;
    bool at(int x, int y) const { return dark[std::size_t(y) * std::size_t(size) + std::size_t(x)]; }
};

QrMatrix qrMatrix(const QByteArray& text);

} // namespace tamsel::hub
