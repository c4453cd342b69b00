/*
 * Builds the edit dialog on the modal sheet and runs its write. The constructor stacks the title,
 * the content column, a hidden error label and the button row into the sheet's body. submit()
 * starts runWrite(), which holds the dialog busy, awaits a copy of the write, and then either
 * shows the error it raised or emits succeeded() and dismisses. setBusy() keeps the buttons, the
 * progress ring, the held-open state and busyChanged() in step. The cancel button and the close
 * icon both check m_busy against closableWhileBusy before dismissing.
 */
#include "app/ui/edit_dialog.h"

#include "app/services/error_text.h"
#include "app/ui/progress_ring.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace veltora::ui {

// The text is kept as the QString it came in as, so text() returns it unchanged; the runtime_error
// base only gets its toStdString() copy for what().
EditDialog::InputError::InputError(const QString &text)
    : std::runtime_error(text.toStdString())
    , m_text(text)
{}

EditDialog::EditDialog(QWidget *anchor, const Params &params, Write write)
    : ModalSheet(anchor, Theme::surface())
    , m_params(params)
    , m_write(std::move(write))
{
    setObjectName(QStringLiteral("EditDialog"));
    setSurfaceWidth(params.width);

    m_title = QuestionFormStyle::label(params.title, Theme::text(), 17, QFont::ExtraBold, surface());
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_title->setWordWrap(true);
    body()->addWidget(m_title);

    m_content = new QVBoxLayout;
    m_content->setSpacing(12);
    body()->addLayout(m_content);

    m_error = QuestionFormStyle::label(QString(), Theme::red(), 13, QFont::Bold, surface());
    m_error->setObjectName(QStringLiteral("dialogError"));
    m_error->setWordWrap(true);
    m_error->hide();
    body()->addWidget(m_error);

    auto buttons = new QHBoxLayout;
    m_footer = buttons;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    m_cancel = new QPushButton(params.cancelLabel, surface());
    m_cancel->setObjectName(QStringLiteral("dialogCancel"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_cancel->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: transparent;"
                       " border: none; padding: 10px 14px;"
                       " font-weight: 700; }"
                       " QPushButton:disabled { color: %2; }")
            .arg(Theme::css(Theme::textSecondary()), Theme::css(Theme::textFaint())));
    // While a write runs, cancel only closes with closableWhileBusy; in the other case setBusy()
    // also disables the button.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (!m_busy || m_params.closableWhileBusy)
            dismiss();
    });
    buttons->addWidget(m_cancel);

    m_submit = new QPushButton(params.submitLabel, surface());
    m_submit->setObjectName(QStringLiteral("dialogSubmit"));
    m_submit->setCursor(Qt::PointingHandCursor);
    // An invalid submitColor (the default) falls back to blue; the disabled state uses the same
    // colour at 45 % opacity.
    const QColor fill = params.submitColor.isValid() ? params.submitColor : Theme::blue();
    m_submit->setStyleSheet(QStringLiteral("QPushButton { color: %3; background: %1;"
                                           " border: none; border-radius: 10px;"
                                           " padding: 10px 18px; font-weight: 800; }"
                                           " QPushButton:disabled { background: %2;"
                                           " color: %4; }")
                                .arg(Theme::css(fill), Theme::css(Theme::withOpacity(fill, 0.45)),
                                     Theme::css(Theme::text()),
                                     Theme::css(Theme::withAlpha(Theme::text(), 160))));
    connect(m_submit, &QPushButton::clicked, this, &EditDialog::submit);
    buttons->addWidget(m_submit);
    // The ring exists only without a busy label and is a child of the submit button, so setBusy()
    // places it in the button's own coordinates.
    if (params.busyLabel.isEmpty()) {
        m_busySign = new ProgressRing(Qt::transparent, Theme::text(), m_submit);
        m_busySign->setObjectName(QStringLiteral("submitProgress"));
        m_busySign->hide();
    }
    body()->addSpacing(6);
    body()->addLayout(buttons);
    relayout();
}

void EditDialog::addCloseIcon()
{
    if (m_closeIcon)
        return;
    // The title moves into a new row at its old place in the body, where it stretches and the icon
    // sits top-aligned at its right.
    const int index = body()->indexOf(m_title);
    body()->removeWidget(m_title);
    auto row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(m_title, 1);
    m_closeIcon = makeCloseIcon(m_params.cancelLabel);
    connect(m_closeIcon, &QToolButton::clicked, this, [this] {
        if (!m_busy || m_params.closableWhileBusy)
            dismiss();
    });
    // Without closableWhileBusy the icon follows busyChanged and stays greyed out for the whole
    // write.
    if (!m_params.closableWhileBusy)
        connect(this, &EditDialog::busyChanged, m_closeIcon, &QWidget::setDisabled);
    row->addWidget(m_closeIcon, 0, Qt::AlignTop);
    body()->insertLayout(index, row);
    relayout();
}

QString EditDialog::title() const
{
    return m_title->text();
}

QString EditDialog::errorText() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

void EditDialog::showError(const QString &text)
{
    m_error->setText(text);
    // An empty text hides the label; relayout() lets the sheet grow or shrink with it.
    m_error->setVisible(!text.isEmpty());
    relayout();
}

void EditDialog::submit()
{
    if (m_busy || !m_write)
        return;
    runWrite();
}

QCoro::Task<void> EditDialog::runWrite()
{
    QPointer<EditDialog> self(this);
    // The write's captures live in this frame until it is done, whatever happens to
    // the dialog meanwhile.
    const Write write = m_write;
    // Busy is set before the await, so a second click meanwhile finds m_busy set; the previous
    // error is cleared for the new attempt.
    setBusy(true);
    showError(QString());
    std::optional<QString> error;
    // An InputError's text is shown as raised; any other exception becomes the write-failed text
    // built from its message.
    try {
        co_await write();
    } catch (const InputError &e) {
        error = e.text();
    } catch (const std::exception &e) {
        error = TransientMessageBar::writeFailedText(services::ErrorText::of(e));
    }
    // If the dialog was deleted during the await, its members are gone and the coroutine ends
    // here.
    if (!self)
        co_return;
    // Busy ends before the outcome, so the sheet is no longer held open when it dismisses or shows
    // the error.
    setBusy(false);
    if (error) {
        showError(*error);
        co_return;
    }
    emit succeeded();
    dismiss();
}

void EditDialog::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    setHeldOpen(busy);
    m_submit->setEnabled(!busy);
    m_cancel->setEnabled(!busy || m_params.closableWhileBusy);
    if (m_busySign) {
        // The button keeps its size; the progress sign stands where its text stood.
        if (busy) {
            // The size is frozen before the text changes below, so an empty or shorter busy text
            // cannot shrink the button under the ring; leaving busy lifts both limits again.
            m_submit->setFixedSize(m_submit->size());
        } else {
            m_submit->setMinimumSize(0, 0);
            m_submit->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        // The ring is square, 16 px less than the button's height but at least 16: a 40 px tall
        // button gets a 24 px ring at ((w - 24) / 2, 8).
        const int side = qMax(16, m_submit->height() - 16);
        m_busySign->setGeometry((m_submit->width() - side) / 2, (m_submit->height() - side) / 2,
                                side, side);
        m_busySign->setVisible(busy);
    }
    m_submit->setText(busy ? m_params.busyLabel : m_params.submitLabel);
    emit busyChanged(busy);
}

} // namespace veltora::ui
