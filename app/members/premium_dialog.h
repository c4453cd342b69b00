#pragma once

#include "app/ui/edit_dialog.h"

namespace veltora {
class AdminDropdown;
}

namespace veltora::members {

/// "Premium Yönet": a tier and a duration; writes `premiumTier`, `isPremium` and, unless
/// only the tier changes, `premiumUntil`. For head managers only.
class PremiumDialog : public EditDialog
{
    Q_OBJECT

public:
    PremiumDialog(QWidget *anchor, const QString &uid, int tier);

    AdminDropdown *tierSelector() const { return m_tierBox; }
    AdminDropdown *durationSelector() const { return m_durationBox; }
    int tier() const { return m_tier; }
    int months() const { return m_months; }

private:
    QString m_uid;
    int m_tier = 0;
    int m_months = 0;
    AdminDropdown *m_tierBox = nullptr;
    AdminDropdown *m_durationBox = nullptr;
};

} // namespace veltora::members
