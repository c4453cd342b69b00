#pragma once

#include <QString>

namespace veltora::dashboard {

/// The signed-in staff member as the dashboard knows it, handed to every module screen so
/// that screens never ask the accounts client themselves.
struct StaffContext
{
    QString uid;
    QString email;
    QString displayName; ///< the profile's name, else the account's
    QString role;        ///< `admin` or `yonetici`
    QString accountName; ///< the signed-in account's own display name (may be empty)

    bool isHeadManager() const { return role == QLatin1String("yonetici"); }
};

} // namespace veltora::dashboard
