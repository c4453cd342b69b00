/*
 * Shows a QR code for a text as a fixed square widget, with the code encoded on a worker thread.
 * setData starts encode() through QtConcurrent and keeps the future. modules() collects its result
 * on first use and caches it, and paintEvent scales that one-pixel-per-module image into the area
 * inside the quiet border.
 */
#include "app/signin/qr_code_view.h"

#include "app/ui/theme.h"

#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <qrcodegen.hpp>

namespace veltora::signin {

namespace {

QImage encode(const QString &data)
{
    using qrcodegen::QrCode;
    using qrcodegen::QrSegment;
    // Level L exactly: the library would otherwise raise the level when it fits.
    const QByteArray utf8 = data.toUtf8();
    // A mask of -1 lets the library try every mask and keep the best one, and false forbids
    // raising the error-correction level.
    const QrCode code = QrCode::encodeSegments(QrSegment::makeSegments(utf8.constData()),
                                               QrCode::Ecc::LOW, QrCode::MIN_VERSION,
                                               QrCode::MAX_VERSION, -1, false);
    const int size = code.getSize();
    QImage modules(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            modules.setPixel(x, y, code.getModule(x, y) ? 0xFF000000u : 0xFFFFFFFFu);
    }
    return modules;
}

} // namespace

QrCodeView::QrCodeView(QWidget *parent)
    : QWidget(parent)
{
    setSide(kDefaultSize);
}

void QrCodeView::setData(const QString &data)
{
    // An unchanged text keeps the cached image and skips a new encoding.
    if (data == m_data)
        return;
    m_data = data;
    m_modules = QImage();
    // A code still being worked out for the previous text is left to finish unread.
    m_encoding = data.isEmpty() ? QFuture<QImage>() : QtConcurrent::run(encode, data);
    update();
}

QImage QrCodeView::modules() const
{
    if (m_encoding.isValid()) {
        // result() blocks until the worker finishes. Resetting the future afterwards makes later
        // calls return the cached image without waiting.
        m_modules = m_encoding.result();
        m_encoding = QFuture<QImage>();
    }
    return m_modules;
}

void QrCodeView::setSide(int side)
{
    setFixedSize(side, side);
    update();
}

void QrCodeView::setQuietBorder(int border)
{
    m_border = border;
    update();
}

void QrCodeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ui::Theme::qrLight());
    const QImage code = modules();
    if (code.isNull())
        return;
    // Nearest-neighbour scaling keeps every module a sharp square.
    const QRect area = rect().adjusted(m_border, m_border, -m_border, -m_border);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(area, code);
}

} // namespace veltora::signin
