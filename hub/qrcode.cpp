#include "hub/qrcode.h"

#include <qrencode.h>

namespace tamsel::hub {

QrMatrix qrMatrix(const QByteArray& text)
{
    QrMatrix m;
    // Byte mode keeps the text exactly as given (upper and lower case).
    QRcode* code = QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_M);
    if (!code)
        return m;
    m.size = code->width;
    m.dark.resize(std::size_t(m.size) * std::size_t(m.size));
    for (std::size_t i = 0; i < m.dark.size(); ++i)
        m.dark[i] = (code->data[i] & 1) != 0;
    QRcode_free(code);
    return m;
}

} // namespace tamsel::hub
