/*
 * Loads one picture per widget over the shared network manager and paints it, or a placeholder.
 * setUrl() cancels any earlier exchange, starts a request, wraps its body in a capped reader and
 * hands the reply to the fetch() coroutine. fetch() waits for the reply to finish within the time
 * limit, then calls finish() or fail(). m_reply marks the exchange still wanted, so a reply
 * superseded by a later setUrl(), or by the widget's destruction, is dropped. finish() accepts
 * only an error-free 200 reply whose body stays under the byte cap and whose picture size stays
 * within maxPixels.
 */
#include "app/ui/network_image.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"
#include "platform/http/network_access.h"
#include "platform/settings/settings.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>

#include <memory>

namespace veltora::ui {

QNetworkAccessManager *NetworkImage::network()
{
    // Called for every fetch, so the manager has its disk cache under the data folder's images
    // path before any picture request goes out.
    http::NetworkAccess::useDiskCache(settings::Settings::dataPath(QStringLiteral("images")),
                                      kCacheBytes);
    return http::NetworkAccess::manager();
}

NetworkImage::NetworkImage(const Params &params, QWidget *parent)
    : QWidget(parent)
    , m_params(params)
{
    setFixedSize(params.size);
}

NetworkImage::~NetworkImage()
{
    cancel();
}

QSize NetworkImage::sizeHint() const
{
    return m_params.size;
}

void NetworkImage::setUrl(const QUrl &url)
{
    cancel();
    m_url = url;
    m_image = QImage();
    // No request for an empty or invalid URL; the image was cleared above, so the placeholder is
    // drawn.
    if (!url.isValid() || url.isEmpty()) {
        setState(State::Empty);
        return;
    }
    // A transport the shared stack does not allow fails at once, without touching the network.
    if (!http::NetworkAccess::isAllowedTransport(url)) {
        setState(State::Failed);
        return;
    }
    QNetworkReply *reply = network()->get(http::NetworkAccess::cachedRequest(url));
    m_reply = reply;
    // A declared or received body over the cap ends the exchange at once, however fast it
    // comes.
    m_body = http::NetworkAccess::readCapped(reply, m_params.maxBytes);
    setState(State::Loading);
    fetch(reply);
}

QCoro::Task<void> NetworkImage::fetch(QNetworkReply *reply)
{
    // The widget may be deleted while the coroutine is suspended; the guarded pointer shows that
    // when it resumes.
    QPointer<NetworkImage> self(this);
    // The shared manager outlives this picture: the reply goes with this frame.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(reply,
                                                                          [](QNetworkReply *r) {
                                                                              r->deleteLater();
                                                                          });
    // A named task: GCC 12 destroys temporaries of a co_await expression twice.
    QCoro::Task<bool> waiting = http::NetworkAccess::finishWithin(reply,
                                                                  qMax(0, m_params.timeoutMs));
    const bool finished = co_await waiting;
    // Gone, or cancelled for a later address.
    if (!self || self->m_reply != reply)
        co_return;
    if (!finished) {
        fail();
        co_return;
    }
    finish(reply);
}

void NetworkImage::cancel()
{
    if (QNetworkReply *reply = m_reply) {
        // Cleared before abort() so that fetch(), when it resumes for this reply, sees it is no
        // longer current and returns without touching state.
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
    }
}

void NetworkImage::finish(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        fail();
        return;
    }
    const QByteArray body = m_body ? m_body->take(reply) : QByteArray();
    // No capped reader at all, or one that saw more than maxBytes, counts as too large.
    const bool tooLarge = !m_body || m_body->tooLarge();
    m_reply = nullptr;
    m_body.reset();
    if (tooLarge) {
        fail();
        return;
    }
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size comes from the header before decoding, so an oversized picture is refused without
    // decoding its pixels: with the default 4096, a 5000×100 image fails.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > m_params.maxPixels || size.height() > m_params.maxPixels) {
        fail();
        return;
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        fail();
        return;
    }
    m_image = image;
    setState(State::Ready);
}

void NetworkImage::fail()
{
    cancel();
    m_image = QImage();
    setState(State::Failed);
}

void NetworkImage::setState(State state)
{
    // update() runs even without a change, so a new picture replacing a Ready one is repainted;
    // stateChanged is emitted only on a change.
    const bool changed = state != m_state;
    m_state = state;
    update();
    if (changed)
        emit stateChanged(state);
}

void NetworkImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_params.radius, m_params.radius);
    painter.setClipPath(clip);
    if (!m_image.isNull()) {
        // Fill the widget, cutting off what sticks out of it.
        const QSize scaled = m_image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2),
                           scaled);
        painter.drawImage(target, m_image);
        return;
    }
    painter.fillPath(clip, Theme::surface());
    // The placeholder glyph takes two fifths of the shorter side, at least 12 pixels: 64×64 gives
    // 25.
    const int iconSize = qMax(12, qMin(width(), height()) * 2 / 5);
    painter.setFont(MaterialIcon::font(iconSize));
    painter.setPen(Theme::textFaint());
    painter.drawText(rect(), Qt::AlignCenter, MaterialIcon::glyph(m_params.placeholderIcon));
}

} // namespace veltora::ui
