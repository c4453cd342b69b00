#pragma once

#include "app/ui/edit_dialog.h"

namespace veltora::ui {
class AdminDropdown;
} // namespace veltora::ui

namespace veltora::members {

/// "Premium Yönet": a tier and a duration; writes `premiumTier`, `isPremium` and, unless
/// only the tier changes, `premiumUntil`. For head managers only.
class PremiumDialog : public ui::EditDialog
{
    Q_OBJECT

public:
    PremiumDialog(QWidget *anchor, const QString &uid, int tier);

    ui::AdminDropdown *tierSelector() const { return m_tierBox; }
    ui::AdminDropdown *durationSelector() const { return m_durationBox; }
    int tier() const { return m_tier; }
    int months() const { return m_months; }

private:
    QString m_uid;
    int m_tier = 0;
    int m_months = 0;
    ui::AdminDropdown *m_tierBox = nullptr;
    ui::AdminDropdown *m_durationBox = nullptr;
};

} // namespace veltora::members
