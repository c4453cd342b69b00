#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <stdexcept>

namespace veltora::staff {

/// The upload of a storefront picture to the image-hosting service. The upload address
/// is the setting `storefront/uploadUrl`; the API key, `storefront/apiKey`, is a secret:
/// it travels only in the request body and is never logged, shown or put into an error
/// text.
class StorefrontImageUpload
{
public:
    /// The upload failed; the text is a short Turkish reason for the user.
    class Failure : public std::runtime_error
    {
    public:
        explicit Failure(const QString &reason);
        QString reason() const { return m_reason; }

    private:
        QString m_reason;
    };

    static constexpr int kTimeoutMs = 30000;
    /// Largest answer read from the service.
    static constexpr qint64 kMaxAnswerBytes = 1024 * 1024;

    /// Sends the picture as a multipart form with the fields `key` and `image` (the
    /// bytes in standard base64) and answers the picture's web address. Raises Failure.
    static QCoro::Task<QString> upload(QByteArray bytes, int timeoutMs = kTimeoutMs);

    /// The address in an answer of status 200 (`data.url`); raises Failure without one.
    static QString addressOf(const QByteArray &body);
    /// The reason for an answer of another status: the service's error message when the
    /// body carries one, else the status.
    static QString reasonOf(int status, const QByteArray &body);
};

} // namespace veltora::staff
