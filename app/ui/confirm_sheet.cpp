/*
 * Asks a yes-or-no question in a modal sheet anchored to a widget and reports the answer at most
 * once. A click on either button answers and dismisses the sheet. Closing it or destroying it
 * unanswered reports no instead, and m_answered guards every emit site so no second answer
 * follows. ask() wraps this as a coroutine: it opens a new sheet, passes its answered signal
 * through a local relay object and resumes with the answer, or returns false at once when there is
 * no anchor.
 */
#include "app/ui/confirm_sheet.h"

#include "app/ui/theme.h"
#include "app/ui/wrapping_label.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace veltora::ui {

namespace {

/// Carries a sheet's answer to the caller that waits for it.
class AnswerRelay : public QObject
{
    Q_OBJECT

public:
    // Set before arrived() is emitted, so the waiting coroutine reads the answer after it resumes.
    bool yes = false;

signals:
    void arrived();
};

} // namespace

ConfirmSheet::ConfirmSheet(QWidget *anchor, const QString &title, const QString &text,
                           const QString &noLabel, const QString &yesLabel, const QColor &yesColor)
    : ModalSheet(anchor, Theme::surface())
{
    setObjectName(QStringLiteral("ConfirmSheet"));
    setSurfaceWidth(440);
    auto *heading = new QLabel(title);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(Theme::headingFont(17, QFont::ExtraBold));
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::text())));
    body()->addWidget(heading);
    // The question often names what it is about: a long name breaks anywhere.
    auto *message = new WrappingLabel(QString());
    message->setObjectName(QStringLiteral("confirmMessage"));
    message->setOutsideText(text);
    message->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::textSecondary())));
    body()->addWidget(message);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *no = new QPushButton(noLabel);
    no->setObjectName(QStringLiteral("confirmNo"));
    no->setStyleSheet(QStringLiteral("QPushButton { color: %1;"
                                     " background: transparent; border: none;"
                                     " font-weight: bold; padding: 8px 14px; }")
                          .arg(Theme::css(Theme::withAlpha(Theme::text(), 150))));
    auto *yes = new QPushButton(yesLabel);
    yes->setObjectName(QStringLiteral("confirmYes"));
    yes->setStyleSheet(QStringLiteral("QPushButton { color: %2; background: %1; border: none;"
                                      " border-radius: 10px; font-weight: bold;"
                                      " padding: 8px 16px; }")
                           .arg(yesColor.name(), Theme::css(Theme::shade())));
    connect(no, &QPushButton::clicked, this, [this] { answer(false); });
    connect(yes, &QPushButton::clicked, this, [this] { answer(true); });
    // Closing the sheet without a button counts as no; setting the flag keeps a later click or the
    // destructor from answering again.
    connect(this, &ModalSheet::closed, this, [this] {
        if (!m_answered) {
            m_answered = true;
            emit answered(false);
        }
    });
    row->addWidget(no);
    row->addWidget(yes);
    body()->addLayout(row);
    relayout();
}

// A sheet destroyed before any answer still reports no, which lets a caller waiting in ask()
// resume.
ConfirmSheet::~ConfirmSheet()
{
    if (!m_answered) {
        m_answered = true;
        emit answered(false);
    }
}

// m_answered is set before dismiss(), so the closed handler, should it run, emits nothing more.
void ConfirmSheet::answer(bool yes)
{
    if (m_answered)
        return;
    m_answered = true;
    emit answered(yes);
    dismiss();
}

QCoro::Task<bool> ConfirmSheet::ask(QWidget *anchor, QString title, QString text, QString noLabel,
                                    QString yesLabel, QColor yesColor)
{
    // Without an anchor no sheet is made and the answer is no.
    if (!anchor)
        co_return false;
    auto *sheet = new ConfirmSheet(anchor, title, text, noLabel, yesLabel, yesColor);
    // The answer travels through an object of this call: a sheet destroyed unanswered says
    // no from its destructor, when a wait on its own signal would never end.
    AnswerRelay relay;
    // The relay is captured by reference; as a coroutine local it lives in the frame, which stays
    // alive while suspended at the co_await.
    connect(sheet, &ConfirmSheet::answered, &relay, [&relay](bool yes) {
        relay.yes = yes;
        emit relay.arrived();
    });
    sheet->open();
    auto arrived = qCoro(&relay, &AnswerRelay::arrived);
    co_await arrived;
    co_return relay.yes;
}

} // namespace veltora::ui

#include "confirm_sheet.moc"
