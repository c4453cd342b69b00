#pragma once

#include <QByteArray>
#include <QString>

namespace veltora::mail {

/// A file carried inside a mail and shown in its HTML body through `cid:<contentId>`.
struct MailAttachment
{
    QString fileName;
    QByteArray contentType; ///< e.g. "image/png"
    QString contentId;      ///< without angle brackets, e.g. "app_logo"
    QByteArray data;
};

} // namespace veltora::mail
