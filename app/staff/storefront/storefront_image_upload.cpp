/*
 * Uploads a picture to the image-hosting address held in settings and answers the hosted picture's
 * web address. upload reads the key and the address, then sends a form-encoded POST whose body
 * carries the key and the base64 picture. It awaits the shared HTTP client, which caps the size of
 * the answer. A 200 answer goes through addressOf and any other status through reasonOf; every
 * failure leaves as Failure with a short Turkish reason. The key is replaced by *** in each log
 * line and in each reason built from the service's text.
 */
#include "app/staff/storefront/storefront_image_upload.h"

#include "platform/http/http_client.h"
#include "platform/http/http_exception.h"
#include "platform/settings/settings.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <optional>

namespace veltora::staff {

namespace {

// Read afresh on each upload, so a changed setting takes effect on the next one; surrounding
// blanks are dropped, and an empty result makes upload refuse.
QString apiKey()
{
    return settings::Settings::value(QStringLiteral("storefront/apiKey")).trimmed();
}

/// `text` with every occurrence of the key blanked out, for a log line or a reason that
/// quotes the service.
QString withoutKey(QString text, const QString &key)
{
    if (!key.isEmpty())
        text.replace(key, QStringLiteral("***"));
    return text;
}

/// One `name=value` pair of a form-encoded body, the value percent-encoded (a "+" of
/// base64 as %2B, "/" as %2F and "=" as %3D).
QByteArray formField(const QByteArray &name, const QByteArray &value)
{
    // Only the value is encoded, so the names passed here must already be form-safe, as "key" and
    // "image" are.
    return name + '=' + value.toPercentEncoding();
}

} // namespace

StorefrontImageUpload::Failure::Failure(const QString &reason)
    : std::runtime_error(reason.toStdString())
    , m_reason(reason)
{}

// The parse error is checked together with the value, so malformed JSON, a missing data.url, a
// non-string and an empty string all end in the same Failure; {"data":{"url":""}}, for instance,
// fails.
QString StorefrontImageUpload::addressOf(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    const QJsonValue url
        = document.object().value(QStringLiteral("data")).toObject().value(QStringLiteral("url"));
    if (error.error != QJsonParseError::NoError || !url.isString() || url.toString().isEmpty())
        throw Failure(QStringLiteral("yanıtta görsel adresi yok"));
    return url.toString();
}

// The service may send error as an object with a message or as a bare string. The text is
// collapsed to single spaces and cut to 200 characters: status 400 with {"error":"bad   request"}
// gives "sunucu 400 ile yanıt verdi (bad request)", and a body that is not JSON gives the status
// text alone.
QString StorefrontImageUpload::reasonOf(int status, const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonValue error = document.object().value(QStringLiteral("error"));
    QString message = error.toObject().value(QStringLiteral("message")).toString();
    if (message.isEmpty() && error.isString())
        message = error.toString();
    message = message.simplified().left(200);
    const QString statusText = QStringLiteral("sunucu %1 ile yanıt verdi").arg(status);
    return message.isEmpty() ? statusText
                             : statusText + QStringLiteral(" (") + message + QStringLiteral(")");
}

QCoro::Task<QString> StorefrontImageUpload::upload(QByteArray bytes, int timeoutMs)
{
    const QString key = apiKey();
    const QUrl url(settings::Settings::value(QStringLiteral("storefront/uploadUrl")).trimmed());
    // The address is checked before the key, so with neither set the reason names the address.
    if (url.isEmpty() || !url.isValid())
        throw Failure(QStringLiteral("yükleme adresi ayarlanmamış"));
    if (key.isEmpty())
        throw Failure(QStringLiteral("API anahtarı ayarlanmamış"));

    const QByteArray form = formField("key", key.toUtf8()) + '&'
                            + formField("image", bytes.toBase64());
    const http::HttpHeaders headers{{QByteArrayLiteral("Content-Type"),
                                     QByteArrayLiteral("application/x-www-form-urlencoded")}};
    // Held outside the try so the answer can be read after transport errors have been caught.
    std::optional<http::HttpResponse> response;
    try {
        QCoro::Task<http::HttpResponse> exchange = http::HttpClient::post(url, headers, form,
                                                                          timeoutMs,
                                                                          kMaxAnswerBytes);
        response = co_await exchange;
    } catch (const http::HttpException &error) {
        qWarning().noquote() << QStringLiteral("Görsel yükleme hatası: ")
                                    + withoutKey(error.message(), key);
        throw Failure(QStringLiteral("bağlantı kurulamadı veya yanıt gelmedi"));
    }
    // Any status but 200 counts as failure. Both the logged body, cut to 1000 characters, and the
    // reason are masked, since either may quote the service's text.
    if (response->status() != 200) {
        qWarning().noquote() << QStringLiteral("ImgBB yükleme hatası: ")
                                    + withoutKey(response->text().left(1000), key);
        throw Failure(withoutKey(reasonOf(response->status(), response->body()), key));
    }
    try {
        co_return addressOf(response->body());
    } catch (const Failure &error) {
        // A missing address is logged, and the same Failure passes on to the caller.
        qWarning().noquote() << QStringLiteral("Görsel yükleme hatası: ") + error.reason();
        throw;
    }
}

} // namespace veltora::staff
