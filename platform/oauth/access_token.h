#pragma once

#include <QDateTime>
#include <QString>

namespace veltora::oauth {

/// A bearer access token and the moment it stops being valid.
struct AccessToken
{
    QString token;
    QDateTime expiry; ///< UTC
};

} // namespace veltora::oauth
