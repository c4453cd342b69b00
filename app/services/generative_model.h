#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

namespace veltora::services {

/// One content-generation call of the generative-AI service: one user text and the
/// model's system instruction, answered with the model's text. The service's address is
/// the setting `ai/baseUrl`; its API key, `ai/apiKey`, is a secret: it travels only in
/// the request header and is never logged, shown or put into an error text.
class GenerativeModel
{
public:
    /// The call could not be made or was not answered with content: no connection, a
    /// time-out, a refused key, a status other than 200, an unreadable or blocked answer.
    class Failure : public std::runtime_error
    {
    public:
        explicit Failure(const QString &reason);
    };

    static constexpr int kTimeoutMs = 30000;

    GenerativeModel(QString modelId, QString systemInstruction, int timeoutMs = kTimeoutMs);

    /// Whether an API key is set; without one nothing can be sent.
    static bool isConfigured();

    /// The answer's text, or nothing when the answer holds no text. Raises Failure.
    QCoro::Task<std::optional<QString>> generateContent(QString text) const;

    /// The request body for one user text (the service's JSON shape).
    QByteArray requestBody(const QString &text) const;
    /// Reads an answer of status 200: its text, nothing when it has none; raises Failure
    /// for an unreadable or blocked answer.
    static std::optional<QString> answerText(const QByteArray &body);

private:
    QString m_modelId;
    QString m_systemInstruction;
    int m_timeoutMs;
};

} // namespace veltora::services
