/*
 * Edit dialog for a member's experience and level. It shows the experience at opening time and two
 * text fields prefilled with the current numbers. The submit task passed to EditDialog hands the
 * raw field texts to MemberStore::setGamification, so no parsing or checking happens here.
 */
#include "app/members/members/gamification_dialog.h"

#include "app/members/member_style.h"
#include "app/members/members/member_store.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace veltora::members {

GamificationDialog::GamificationDialog(QWidget *anchor, const QString &uid, qint64 xp, qint64 level)
    : ui::EditDialog(anchor,
                     {.title = QStringLiteral("XP & Seviye Düzenle"),
                      .submitLabel = QStringLiteral("KAYDET"),
                      .busyLabel = QStringLiteral("Kaydediliyor..."),
                      .cancelLabel = QStringLiteral("İPTAL"),
                      .width = 480},
                     [this]() -> QCoro::Task<void> {
                         // The lambda dereferences m_xp and m_level, which are only created in the
                         // constructor body below, so it must not run before construction ends.
                         return MemberStore::setGamification(m_uid, m_xp->text(), m_level->text());
                     })
    , m_uid(uid)
{
    content()->addWidget(MemberStyle::infoBox(
        QStringLiteral("REİS BİLGİ: XP ve Seviye, kullanıcının sıralamadaki yerini belirler. "
                       "Manuel müdahale sıralama adaletini bozabilir, sadece teknik hatalarda "
                       "kullanın."),
        surface()));
    // This line keeps the value the dialog was opened with and does not follow edits in the field.
    content()->addWidget(MemberStyle::label(QStringLiteral("Şu anki XP: %1").arg(xp),
                                            ui::Theme::textSecondary(), 13, QFont::DemiBold,
                                            surface()));
    // The two fields sit side by side, 12px apart.
    auto fields = new QHBoxLayout;
    fields->setSpacing(12);
    m_xp = new ui::AdminTextField({.label = QStringLiteral("Toplam XP"), .upperCaseLabel = false},
                                  surface());
    m_xp->setText(QString::number(xp));
    m_level = new ui::AdminTextField({.label = QStringLiteral("Seviye (LVL)"),
                                      .upperCaseLabel = false},
                                     surface());
    m_level->setText(QString::number(level));
    fields->addWidget(m_xp);
    fields->addWidget(m_level);
    content()->addLayout(fields);
    // Called once all content has been added, as the cosmetics dialog also does.
    relayout();
}

} // namespace veltora::members
