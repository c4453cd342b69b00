/*
 * Asks in a modal sheet for a mute length in minutes. The Apply button and Enter in the field both
 * run apply, which parses the field as a whole number, checks through endOf that the end time
 * exists and is not after SanctionStore::latestEnd, and either shows an error or emits
 * muteRequested with the minutes and dismisses. Cancel dismisses without emitting anything.
 */
#include "app/members/requests/manual_mute_dialog.h"

#include "app/members/requests/sanction_store.h"
#include "app/ui/theme.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace veltora::members {

ManualMuteDialog::ManualMuteDialog(QWidget *anchor)
    : ui::ModalSheet(anchor, ui::Theme::surface())
{
    setSurfaceWidth(420);
    body()->setContentsMargins(24, 20, 24, 20);
    body()->setSpacing(14);
    auto title = new QLabel(QStringLiteral("Manuel Süre Ver (Dakika)"), surface());
    title->setFont(ui::Theme::headingFont(17, QFont::Bold));
    body()->addWidget(title);
    m_field = new QLineEdit(surface());
    m_field->setPlaceholderText(QStringLiteral("Örn: 120"));
    m_field->setMinimumHeight(40);
    body()->addWidget(m_field);
    // The minutes are typed at once: the sheet hands its focus to the field when it opens.
    setFocusProxy(m_field);
    // The error label stays hidden until apply rejects an end time.
    m_error = new QLabel(surface());
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(ui::Theme::red())));
    m_error->hide();
    body()->addWidget(m_error);
    auto buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("İPTAL"), surface());
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { color: %1;"
                                           " background: transparent; border: none;"
                                           " padding: 8px 14px; font-weight: bold; }")
                                .arg(ui::Theme::css(ui::Theme::textSecondary())));
    m_apply = new QPushButton(QStringLiteral("UYGULA"), surface());
    m_apply->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2;"
                       " border: none; border-radius: 8px;"
                       " padding: 8px 18px; font-weight: bold; }")
            .arg(ui::Theme::css(ui::Theme::text()), ui::Theme::css(ui::Theme::blue())));
    for (QPushButton *button : {m_cancel, m_apply}) {
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
    }
    body()->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &ui::ModalSheet::dismiss);
    connect(m_apply, &QPushButton::clicked, this, &ManualMuteDialog::apply);
    // Enter in the field applies just as the button does.
    connect(m_field, &QLineEdit::returnPressed, this, &ManualMuteDialog::apply);
}

// Returns an invalid QDateTime for any length whose end cannot be used; callers test isValid
// instead of a separate flag.
QDateTime ManualMuteDialog::endOf(qint64 minutes, const QDateTime &now)
{
    // Beyond about 19,000 years either way no end fits; this also keeps the seconds
    // below overflow.
    constexpr qint64 kFar = 10'000'000'000LL;
    // At the limit, 10,000,000,000 minutes times 60 is 600,000,000,000 seconds, far inside a
    // qint64, so the next multiplication cannot overflow.
    if (minutes > kFar || minutes < -kFar)
        return {};
    // Example: 120 minutes is 7,200 seconds after now, accepted while that is not after latestEnd.
    const QDateTime end = now.addSecs(minutes * 60);
    const QDateTime earliest(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    // An end before the first day of year 1 UTC is rejected, as is one past the latest end the
    // sanction store accepts.
    if (!end.isValid() || end > SanctionStore::latestEnd() || end < earliest)
        return {};
    return end;
}

void ManualMuteDialog::apply()
{
    bool whole = false;
    // Parsing in base 10 leaves whole false for an empty field, decimals such as "1.5" or letters;
    // apply then returns without showing any error.
    const qint64 minutes = m_field->text().trimmed().toLongLong(&whole, 10);
    if (!whole)
        return;
    if (!endOf(minutes, QDateTime::currentDateTime()).isValid()) {
        m_error->setText(kTooLongText);
        m_error->show();
        // The sheet is laid out again so it grows to fit the newly shown error.
        relayout();
        return;
    }
    // The minutes are emitted, not the end checked here; the receiver works out its own end time.
    emit muteRequested(minutes);
    dismiss();
}

} // namespace veltora::members
