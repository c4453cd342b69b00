/*
 * A modal sheet of actions for one leaderboard member, with a title naming the member, three
 * action buttons and a close button. Each action only dismisses the sheet and shows an info
 * message, built from the name, on the anchor widget. Nothing is written.
 */
#include "ranking_actions_dialog.h"

#include "theme.h"
#include "member_style.h"
#include "transient_message_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::members {

RankingActionsDialog::RankingActionsDialog(QWidget *anchor, const QString &displayName)
    : ModalSheet(anchor, Theme::surface())
    , m_title(displayName + QStringLiteral(" için İşlemler"))
    , m_anchor(anchor)
{
    setSurfaceWidth(420);
    body()->setSpacing(10);
    QLabel *title = MemberStyle::label(m_title, Theme::text(), 17, QFont::ExtraBold, surface());
    title->setWordWrap(true);
    body()->addWidget(title);
    // Labels and messages are UTF-8 byte strings, so they are converted with QString::fromUtf8.
    const struct
    {
        const char *label;
        const char *message;
        QColor colour;
    } entries[] = {
        {"Kullanıcıyı Yasakla", " yasaklandı (Simülasyon)", Theme::red()},
        {"Kullanıcıyı Sustur", " susturuldu (Simülasyon)", Theme::orange()},
        {"Kullanıcıyı Düzenle", " düzenleniyor (Simülasyon)", Theme::blue()},
    };
    for (const auto &e : entries) {
        QPushButton *button = MemberStyle::button(QString::fromUtf8(e.label), e.colour, false,
                                                  surface());
        const QString message = displayName + QString::fromUtf8(e.message);
        // The message is shown on m_anchor after dismiss, because the sheet itself is closing.
        connect(button, &QPushButton::clicked, this, [this, message] {
            dismiss();
            TransientMessageBar::show(m_anchor, message, TransientMessageBar::Kind::Info);
        });
        body()->addWidget(button);
        m_entries.append(button);
    }
    QPushButton *close = MemberStyle::button(QStringLiteral("KAPAT"), Theme::textSecondary(),
                                             false, surface());
    connect(close, &QPushButton::clicked, this, &ModalSheet::dismiss);
    body()->addWidget(close, 0, Qt::AlignRight);
}

// Finds an action by its exact button text; the close button is not in m_entries, so asking for it
// returns nullptr.
QPushButton *RankingActionsDialog::entry(const QString &label) const
{
    for (QPushButton *button : m_entries) {
        if (button->text() == label)
            return button;
    }
    return nullptr;
}

} // namespace veltora::members
