/*
 * Builds the premium dialog on EditDialog. Two dropdowns keep m_tier and m_months current, and the
 * submit task passes them to MemberStore::setPremium. The tier list comes from PremiumTier::all()
 * and the durations from MemberRewards::durations(). Each item's value is its number as text.
 */
#include "app/members/members/premium_dialog.h"

#include "app/members/member_style.h"
#include "app/members/members/member_rewards.h"
#include "app/members/members/member_store.h"
#include "app/members/members/premium_tier.h"
#include "app/ui/admin_dropdown.h"
#include "app/ui/theme.h"

#include <QComboBox>
#include <QLabel>

namespace veltora::members {

PremiumDialog::PremiumDialog(QWidget *anchor, const QString &uid, int tier)
    : ui::EditDialog(anchor,
                     {.title = QStringLiteral("Premium Yönet"),
                      .submitLabel = QStringLiteral("Uygula"),
                      .busyLabel = QStringLiteral("Kaydediliyor..."),
                      .cancelLabel = QStringLiteral("İptal"),
                      .submitColor = ui::Theme::ultraviolet(),
                      .width = 480},
                     [this]() -> QCoro::Task<void> {
                         // Reads m_tier and m_months when the dialog submits, so the latest
                         // dropdown choices are the ones written.
                         return MemberStore::setPremium(m_uid, m_tier, m_months);
                     })
    , m_uid(uid)
    , m_tier(tier)
    , m_months(MemberRewards::kDefaultDuration)
{
    content()->addWidget(MemberStyle::heading(QStringLiteral("PAKET SEÇİN"), surface()));
    QList<ui::AdminDropdown::Item> tiers;
    for (const PremiumTier &t : PremiumTier::all())
        tiers.append({QString::number(t.id), t.label, t.colour});
    m_tierBox = new ui::AdminDropdown({.label = QStringLiteral("Premium Tier"),
                                       .value = QString::number(tier),
                                       .items = tiers,
                                       .onChanged =
                                           [this](const QString &value) {
                                               // Each item value is QString::number(t.id), so toInt
                                               // gives the id back; the dropdown is then set to the
                                               // same value.
                                               m_tier = value.toInt();
                                               m_tierBox->setValue(value);
                                           },
                                       .upperCaseLabel = false},
                                      surface());
    content()->addWidget(m_tierBox);

    content()->addWidget(MemberStyle::heading(QStringLiteral("SÜRE SEÇİN"), surface()));
    QList<ui::AdminDropdown::Item> durations;
    for (const MemberRewards::Duration &d : MemberRewards::durations())
        durations.append({QString::number(d.months), d.label});
    // Starts at kDefaultDuration (1 month), not at the member's current end. Applying without
    // touching it sets premiumUntil to 30 days from now.
    m_durationBox = new ui::AdminDropdown({.label = QStringLiteral("Abonelik Süresi"),
                                           .value = QString::number(m_months),
                                           .items = durations,
                                           .onChanged =
                                               [this](const QString &value) {
                                                   // "-1" parses to the lifetime duration and "0" to
                                                   // the tier-only choice, which writes no end time.
                                                   m_months = value.toInt();
                                                   m_durationBox->setValue(value);
                                               },
                                           .upperCaseLabel = false},
                                          surface());
    content()->addWidget(m_durationBox);
    relayout();
}

} // namespace veltora::members
