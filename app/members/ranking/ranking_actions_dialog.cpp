/*
 * Builds a modal sheet titled with the member's name, holding three action buttons and a close
 * button. Each action button dismisses the sheet and then shows, on the anchor widget, an info
 * message made of the name and a fixed suffix. Nothing is written to the store. entry finds a
 * button by its exact text.
 */
#include "app/members/ranking/ranking_actions_dialog.h"

#include "app/members/member_style.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::members {

RankingActionsDialog::RankingActionsDialog(QWidget *anchor, const QString &displayName)
    : ui::ModalSheet(anchor, ui::Theme::surface())
    , m_title(displayName + QStringLiteral(" için İşlemler"))
    , m_anchor(anchor)
{
    setSurfaceWidth(420);
    body()->setSpacing(10);
    QLabel *title = MemberStyle::label(m_title, ui::Theme::text(), 17, QFont::ExtraBold, surface());
    title->setWordWrap(true);
    body()->addWidget(title);
    const struct
    {
        const char *label;
        const char *message;
        QColor colour;
    } entries[] = {
        {"Kullanıcıyı Yasakla", " yasaklandı (Simülasyon)", ui::Theme::red()},
        {"Kullanıcıyı Sustur", " susturuldu (Simülasyon)", ui::Theme::orange()},
        {"Kullanıcıyı Düzenle", " düzenleniyor (Simülasyon)", ui::Theme::blue()},
    };
    for (const auto &e : entries) {
        QPushButton *button = MemberStyle::button(QString::fromUtf8(e.label), e.colour, false,
                                                  surface());
        // Built once per button and captured by value; for a name "X" and the first entry it reads
        // "X yasaklandı (Simülasyon)".
        const QString message = displayName + QString::fromUtf8(e.message);
        connect(button, &QPushButton::clicked, this, [this, message] {
            dismiss();
            ui::TransientMessageBar::show(m_anchor, message, ui::TransientMessageBar::Kind::Info);
        });
        body()->addWidget(button);
        m_entries.append(button);
    }
    QPushButton *close = MemberStyle::button(QStringLiteral("KAPAT"), ui::Theme::textSecondary(),
                                             false, surface());
    connect(close, &QPushButton::clicked, this, &ui::ModalSheet::dismiss);
    body()->addWidget(close, 0, Qt::AlignRight);
}

QPushButton *RankingActionsDialog::entry(const QString &label) const
{
    // Compares the full button text; the close button is not in m_entries, so it is never
    // returned.
    for (QPushButton *button : m_entries) {
        if (button->text() == label)
            return button;
    }
    return nullptr;
}

} // namespace veltora::members
