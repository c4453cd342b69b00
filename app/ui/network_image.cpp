#include "network_image.h"

#include "dark_theme.h"
#include "material_icon.h"
#include "settings.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace veltora {

QNetworkAccessManager *NetworkImage::network()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        auto cache = new QNetworkDiskCache(manager);
        cache->setCacheDirectory(Settings::dataPath(QStringLiteral("images")));
        cache->setMaximumCacheSize(kCacheBytes);
        manager->setCache(cache);
    }
    return manager;
}

NetworkImage::NetworkImage(const Params &params, QWidget *parent)
    : QWidget(parent)
    , m_params(params)
{
    setFixedSize(params.size);
    m_timeLimit = new QTimer(this);
    m_timeLimit->setSingleShot(true);
    connect(m_timeLimit, &QTimer::timeout, this, &NetworkImage::fail);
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
    if (!url.isValid() || url.isEmpty()) {
        setState(State::Empty);
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::PreferCache);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = network()->get(request);
    m_reply = reply;
    // A declared or received body over the cap ends the exchange at once.
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply](qint64 received, qint64 total) {
                if (reply == m_reply
                    && (received > m_params.maxBytes || total > m_params.maxBytes))
                    fail();
            });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply == m_reply)
            finish();
    });
    m_timeLimit->start(qMax(0, m_params.timeoutMs));
    setState(State::Loading);
}

void NetworkImage::cancel()
{
    m_timeLimit->stop();
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void NetworkImage::finish()
{
    QNetworkReply *reply = m_reply;
    m_timeLimit->stop();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        fail();
        return;
    }
    const QByteArray body = reply->read(m_params.maxBytes + 1);
    m_reply = nullptr;
    reply->deleteLater();
    if (body.size() > m_params.maxBytes) {
        fail();
        return;
    }
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > m_params.maxPixels
        || size.height() > m_params.maxPixels) {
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
        const QRect target(QPoint((width() - scaled.width()) / 2,
                                  (height() - scaled.height()) / 2),
                           scaled);
        painter.drawImage(target, m_image);
        return;
    }
    painter.fillPath(clip, DarkTheme::surface());
    const int iconSize = qMax(12, qMin(width(), height()) * 2 / 5);
    painter.setFont(MaterialIcon::font(iconSize));
    painter.setPen(DarkTheme::textFaint());
    painter.drawText(rect(), Qt::AlignCenter, MaterialIcon::glyph(m_params.placeholderIcon));
}

} // namespace veltora
