/*
 * Builds the points dialog on top of EditDialog. Quick buttons and the manual field both set
 * m_pending and then call submit(), whose task adds m_pending to the member's veltoraPoints
 * through MemberStore. The submit button is rewired so a manual amount is validated first, and a
 * second red button subtracts. While a write runs, the busy state disables the quick and subtract
 * buttons.
 */
#include "app/members/members/points_dialog.h"

#include "app/members/member_style.h"
#include "app/members/members/member_rewards.h"
#include "app/members/members/member_store.h"
#include "app/members/members/reward_dialog_frame.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace veltora::members {

PointsDialog::PointsDialog(QWidget *anchor, const QString &uid, qint64 points)
    : ui::EditDialog(anchor,
                     {.title = QStringLiteral("Veltora Puanı Yönet"),
                      .submitLabel = QStringLiteral("Ekle"),
                      .busyLabel = QStringLiteral("Kaydediliyor..."),
                      .cancelLabel = QStringLiteral("İptal"),
                      .submitColor = ui::Theme::green(),
                      .width = 480},
                     [this]() -> QCoro::Task<void> {
                         // Reads m_uid and m_pending when submit runs, not when the dialog is
                         // built, so every path must set m_pending before calling submit().
                         return MemberStore::addPoints(m_uid, m_pending);
                     })
    , m_uid(uid)
    , m_anchor(anchor)
{
    content()->addWidget(MemberStyle::infoBox(
        QStringLiteral("REİS BİLGİ: Kullanıcıya hediye puan yüklemek veya ödülünü geri almak "
                       "için kullanılır. 100 VP yaklaşık 1 çerçeve maliyetindedir."),
        surface()));
    content()->addWidget(MemberStyle::label(QStringLiteral("%1 VP").arg(points), ui::Theme::gold(),
                                            22, QFont::ExtraBold, surface()));
    content()->addWidget(MemberStyle::heading(QStringLiteral("HIZLI EKLE"), surface()));
    auto quick = new QHBoxLayout;
    quick->setSpacing(8);
    const QList<QColor> colours = {ui::Theme::blue(), ui::Theme::deepIndigo(), ui::Theme::magenta(),
                                   ui::Theme::gold()};
    for (int i = 0; i < MemberRewards::quickAmounts().size(); ++i) {
        const int amount = MemberRewards::quickAmounts().at(i);
        // colours is indexed by the amount's position, so each quick amount needs a colour at the
        // same index.
        QPushButton *button = MemberStyle::button(QStringLiteral("+%1").arg(amount), colours.at(i),
                                                  true, surface());
        connect(button, &QPushButton::clicked, this, [this, amount] { addQuick(amount); });
        quick->addWidget(button);
        m_quickButtons.append({amount, button});
    }
    content()->addLayout(quick);
    content()->addWidget(MemberStyle::heading(QStringLiteral("MANUEL MİKTAR"), surface()));
    m_amount = new ui::AdminTextField({.label = QStringLiteral("Miktar"),
                                       .hint = QStringLiteral("Örn: 100"),
                                       .upperCaseLabel = false},
                                      surface());
    content()->addWidget(m_amount);

    // "Ekle" and "Çıkar" both check the field first; an unusable amount does nothing.
    disconnect(submitButton(), &QPushButton::clicked, this, &ui::EditDialog::submit);
    // With the base submit slot disconnected, "Ekle" validates the field first; otherwise submit
    // would send whatever m_pending last held.
    connect(submitButton(), &QPushButton::clicked, this, [this] { applyManual(false); });
    m_subtract = RewardDialogFrame::addButtonBeforeSubmit(this, QStringLiteral("Çıkar"),
                                                          ui::Theme::red());
    connect(m_subtract, &QPushButton::clicked, this, [this] { applyManual(true); });
    connect(this, &ui::EditDialog::busyChanged, this, [this](bool busy) {
        // This mirrors the isBusy checks in addQuick and applyManual, so no second amount can be
        // chosen mid-write.
        m_subtract->setEnabled(!busy);
        for (const auto &[amount, button] : m_quickButtons)
            button->setEnabled(!busy);
    });
    connect(this, &ui::EditDialog::succeeded, this, [this] {
        // Only a quick addition shows the toast; m_pending still holds the amount written, e.g.
        // "+250 VP eklendi!".
        if (m_quick)
            RewardDialogFrame::showToast(m_anchor, QStringLiteral("+%1 VP eklendi!").arg(m_pending));
    });
    relayout();
}

QPushButton *PointsDialog::quickButton(int amount) const
{
    // Linear search over the quick buttons; null for an amount that has no button.
    for (const auto &[value, button] : m_quickButtons) {
        if (value == amount)
            return button;
    }
    return nullptr;
}

void PointsDialog::addQuick(int amount)
{
    // Ignored during a write; otherwise m_pending, which the success toast reads, could differ
    // from the amount sent.
    if (isBusy())
        return;
    m_pending = amount;
    m_quick = true;
    submit();
}

void PointsDialog::applyManual(bool subtract)
{
    if (isBusy())
        return;
    // " 40 " gives 40, while "", "0" or "4.5" return before anything changes.
    const std::optional<qint64> amount = MemberRewards::manualAmount(m_amount->text());
    if (!amount)
        return;
    // Subtracting 40 sends -40, an increment that lowers the balance on the server.
    m_pending = subtract ? -*amount : *amount;
    m_quick = false;
    submit();
}

} // namespace veltora::members
