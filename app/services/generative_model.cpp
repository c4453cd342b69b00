/*
 * Makes one generateContent call to the generative-AI REST interface and reads its answer.
 * generateContent reads the key and base address from settings on every call, builds the body with
 * requestBody and posts it with the model's time-out. It then passes a status-200 body to
 * answerText. Every failure along the way becomes a Failure with a short Turkish reason and no
 * part of the request: a missing key, a transport error, another status, or an unreadable or
 * blocked answer. An answer with no candidates or no text parts is not a failure; it gives an
 * empty optional.
 */
#include "app/services/generative_model.h"

#include "platform/http/http_client.h"
#include "platform/http/http_exception.h"
#include "platform/settings/settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace veltora::services {

namespace {

const QString kDefaultBaseUrl = QStringLiteral("https://generativelanguage.googleapis.com");

QString apiKey()
{
    // Trimmed, so a key pasted with surrounding whitespace still works and a whitespace-only key
    // counts as unset.
    return settings::Settings::value(QStringLiteral("ai/apiKey")).trimmed();
}

QJsonObject content(const QString &role, const QString &text)
{
    // One turn in the service's content shape: a role and a single text part.
    return {{QStringLiteral("role"), role},
            {QStringLiteral("parts"), QJsonArray{QJsonObject{{QStringLiteral("text"), text}}}}};
}

bool blockedFinish(const QString &reason)
{
    // Finish reasons that mean the answer was withheld. Any other value, including an empty one,
    // lets the text be read.
    static const QStringList blocked{QStringLiteral("SAFETY"), QStringLiteral("RECITATION"),
                                     QStringLiteral("BLOCKLIST"),
                                     QStringLiteral("PROHIBITED_CONTENT"), QStringLiteral("SPII")};
    return blocked.contains(reason);
}

} // namespace

GenerativeModel::Failure::Failure(const QString &reason)
    : std::runtime_error(reason.toStdString())
{}

GenerativeModel::GenerativeModel(QString modelId, QString systemInstruction, int timeoutMs)
    : m_modelId(std::move(modelId))
    , m_systemInstruction(std::move(systemInstruction))
    , m_timeoutMs(timeoutMs)
{}

bool GenerativeModel::isConfigured()
{
    return !apiKey().isEmpty();
}

QByteArray GenerativeModel::requestBody(const QString &text) const
{
    QJsonObject body{
        {QStringLiteral("contents"), QJsonArray{content(QStringLiteral("user"), text)}}};
    // An empty instruction leaves the field out entirely, rather than sending an empty system
    // turn.
    if (!m_systemInstruction.isEmpty()) {
        body.insert(QStringLiteral("systemInstruction"),
                    content(QStringLiteral("system"), m_systemInstruction));
    }
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

std::optional<QString> GenerativeModel::answerText(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Also raises for valid JSON that is not an object, such as a bare array.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw Failure(QStringLiteral("okunamayan yanıt"));
    const QJsonObject answer = document.object();
    const QJsonValue blockReason = answer.value(QStringLiteral("promptFeedback"))
                                       .toObject()
                                       .value(QStringLiteral("blockReason"));
    // The prompt-level block is checked before the candidates, so a blocked prompt raises even
    // when candidates are present.
    if (blockReason.isString() && !blockReason.toString().isEmpty())
        throw Failure(QStringLiteral("istek engellendi"));
    const QJsonArray candidates = answer.value(QStringLiteral("candidates")).toArray();
    if (candidates.isEmpty())
        return std::nullopt;
    // Only the first candidate is read; any others are ignored.
    const QJsonObject first = candidates.first().toObject();
    if (blockedFinish(first.value(QStringLiteral("finishReason")).toString()))
        throw Failure(QStringLiteral("yanıt engellendi"));
    QString text;
    bool any = false;
    const QJsonArray parts
        = first.value(QStringLiteral("content")).toObject().value(QStringLiteral("parts")).toArray();
    // Text parts are joined with no separator, and non-text parts are skipped. `any` separates "no
    // text part at all" (nothing) from text parts that are all empty (an empty string).
    for (const QJsonValue &part : parts) {
        const QJsonValue partText = part.toObject().value(QStringLiteral("text"));
        if (partText.isString()) {
            text += partText.toString();
            any = true;
        }
    }
    if (!any)
        return std::nullopt;
    return text;
}

QCoro::Task<std::optional<QString>> GenerativeModel::generateContent(QString text) const
{
    const QString key = apiKey();
    if (key.isEmpty())
        throw Failure(QStringLiteral("API anahtarı ayarlanmamış"));
    QString base = settings::Settings::value(QStringLiteral("ai/baseUrl"), kDefaultBaseUrl).trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // The model id is percent-encoded, so characters such as '/' or ':' in it cannot change the
    // request path.
    const QUrl url(base + QStringLiteral("/v1beta/models/")
                   + QString::fromLatin1(QUrl::toPercentEncoding(m_modelId))
                   + QStringLiteral(":generateContent"));
    const http::HttpHeaders headers{{"Content-Type", "application/json"},
                                    {"x-goog-api-key", key.toUtf8()}};
    std::optional<http::HttpResponse> response;
    try {
        // Only HttpException is translated, and the original is dropped so its text never reaches
        // the caller.
        response = co_await http::HttpClient::post(url, headers, requestBody(text), m_timeoutMs);
    } catch (const http::HttpException &) {
        // The exception's text may quote the request; the key is in its headers only,
        // but nothing of the exchange is passed on.
        throw Failure(QStringLiteral("bağlantı kurulamadı veya yanıt gelmedi"));
    }
    // Only the number is reported, e.g. 403 gives "sunucu 403 ile yanıt verdi"; the response body
    // is not included.
    if (response->status() != 200)
        throw Failure(QStringLiteral("sunucu %1 ile yanıt verdi").arg(response->status()));
    co_return answerText(response->body());
}

} // namespace veltora::services
