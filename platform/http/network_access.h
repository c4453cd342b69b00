#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <QByteArray>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace veltora::http {

/// The one way the program speaks HTTP: one network manager for the thread's exchanges,
/// the same redirect policy for every request it sends (redirectRefusal(): never from
/// https to http nor to plain http on another machine, a request with a body or with a
/// credential in a header never to another host, at most kMaxRedirects hops), a time limit
/// for a whole exchange, and plain http only to this machine, so that credentials and
/// tokens never travel unencrypted or to a host they were not meant for.
/// Answers are kept in a disk cache only when asked for with `cachedRequest` (public
/// files such as pictures): any other answer may carry a token.
class NetworkAccess
{
public:
    static constexpr int kMaxRedirects = 5;
    /// How much of an answer Qt holds for a capped reply before it is read out.
    static constexpr qint64 kCappedReadBufferBytes = 1024 * 1024;

    /// The body of a reply read as it arrives (readCapped()).
    class CappedBody
    {
    public:
        /// The body: what was read as it arrived and what is left in the reply.
        /// Empty once the body went past its cap.
        QByteArray take(QNetworkReply *reply);
        /// The body grew past its cap, or its declared length was past it; the reply was
        /// aborted then.
        bool tooLarge() const { return m_tooLarge; }

    private:
        friend class NetworkAccess;
        void readFrom(QNetworkReply *reply);

        qint64 m_maxBytes = 0;
        QByteArray m_data;
        bool m_tooLarge = false;
    };

    /// The calling thread's manager; made on first use, it lives as long as the thread (the
    /// UI thread's as long as the application object).
    static QNetworkAccessManager *manager();

    /// https to any host; plain http only to "localhost" or a loopback address.
    static bool isAllowedTransport(const QUrl &url);

    /// Why a redirect from `from` to `to` is not followed, or none. `carriesSecret`: the
    /// request has a body, or an authorisation, cookie, key, token or secret header.
    static std::optional<QString> redirectRefusal(const QUrl &from, const QUrl &to,
                                                  bool carriesSecret);
    /// The refusal of a redirect that ended `reply` (aborted, not followed), or none.
    static std::optional<QString> refusedRedirect(const QNetworkReply *reply);

    /// A request for `url` with the shared redirect policy, never answered from the disk
    /// cache nor kept in it.
    static QNetworkRequest request(const QUrl &url);

    /// A request for the public file at `url`: answered from the disk cache for as long as
    /// its host's cache headers say it is fresh, and kept there.
    static QNetworkRequest cachedRequest(const QUrl &url);

    /// Gives the calling thread's manager a disk cache in `directory` of at most
    /// `maxBytes`, unless it has one already (the first call of a thread decides).
    static void useDiskCache(const QString &directory, qint64 maxBytes);

    /// Reads the body of `reply` as it arrives, whatever the sender's speed: Qt holds at
    /// most kCappedReadBufferBytes of it unread, and the reply is aborted as soon as the
    /// body (or the length it declares) goes past `maxBytes`. Call right after the reply is
    /// made.
    static std::shared_ptr<CappedBody> readCapped(QNetworkReply *reply, qint64 maxBytes);

    /// Waits until `reply` has finished; answers false and aborts it when it has not
    /// within `timeoutMs`.
    static QCoro::Task<bool> finishWithin(QNetworkReply *reply, int timeoutMs);
};

} // namespace veltora::http
