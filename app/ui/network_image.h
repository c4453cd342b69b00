#pragma once

#include "platform/http/network_access.h"

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace veltora::ui {

/// A picture fetched from a URL (member photos, video covers, card pictures), drawn to
/// fill the widget with rounded corners. A placeholder is drawn while it loads and
/// whenever it cannot be shown: an HTTP error, a body that is no picture (e.g. an HTML
/// page), a body or picture over the size cap, or no complete answer within the time
/// limit. Fetching never blocks the UI. Pictures come through the program's one HTTP
/// stack (plain http only from this machine) and are kept in a disk cache in the data
/// folder; a cached picture is shown without asking the network again for as long as its
/// host's cache headers say it is fresh.
class NetworkImage : public QWidget
{
    Q_OBJECT

public:
    enum class State { Empty, Loading, Ready, Failed };

    struct Params
    {
        QSize size = QSize(64, 64);
        int radius = 12;
        QString placeholderIcon = QStringLiteral("image");
        qint64 maxBytes = kDefaultMaxBytes; ///< largest body accepted
        int maxPixels = kDefaultMaxPixels;  ///< largest width and height decoded
        int timeoutMs = kDefaultTimeoutMs;  ///< whole exchange, redirects included
    };

    static constexpr qint64 kDefaultMaxBytes = 10 * 1024 * 1024;
    static constexpr int kDefaultMaxPixels = 4096;
    static constexpr int kDefaultTimeoutMs = 15000;
    static constexpr qint64 kCacheBytes = 100 * 1024 * 1024;

    explicit NetworkImage(const Params &params, QWidget *parent = nullptr);
    ~NetworkImage() override;

    /// Fetches the picture at `url`; an empty or invalid URL shows the placeholder.
    void setUrl(const QUrl &url);
    QUrl url() const { return m_url; }
    State state() const { return m_state; }
    /// The picture shown, or a null image while the placeholder is shown.
    QImage image() const { return m_image; }

    /// The shared manager the pictures are fetched with, with its disk cache.
    static QNetworkAccessManager *network();

    QSize sizeHint() const override;

signals:
    void stateChanged(NetworkImage::State state);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> fetch(QNetworkReply *reply);
    void cancel();
    void finish(QNetworkReply *reply);
    void fail();
    void setState(State state);

    Params m_params;
    QUrl m_url;
    State m_state = State::Empty;
    QImage m_image;
    /// The exchange in flight; `fetch` owns it.
    QPointer<QNetworkReply> m_reply;
    /// Its body, read as it arrives.
    std::shared_ptr<http::NetworkAccess::CappedBody> m_body;
};

} // namespace veltora::ui
