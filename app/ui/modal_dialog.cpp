/*
 * Builds a dialog on a modal sheet: a title row (optional icon, the title, optional close icon), a
 * column for content and a row of buttons at its right end, opened by the constructor itself. Each
 * add method puts a widget into its row and calls relayout, since the sheet is already open.
 * Accepting and rejecting buttons end in accept or reject, both of which dismiss the sheet. finish
 * reports the outcome at most once: the first call, whether from accept or from the sheet's closed
 * signal, decides between accepted and rejected.
 */
#include "app/ui/modal_dialog.h"

#include "app/ui/elided_label.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::ui {

ModalDialog::ModalDialog(QWidget *anchor, const Params &params)
    : ModalSheet(anchor, Theme::surface())
    , m_title(params.title)
{
    setDismissible(params.dismissible);
    setSurfaceWidth(params.width);

    auto titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    // An invalid iconColor falls back to the theme's text colour; the icon and the title take the
    // same colour.
    const QColor titleColor = params.iconColor.isValid() ? params.iconColor : Theme::text();
    if (!params.icon.isEmpty()) {
        auto icon = new QLabel(MaterialIcon::glyph(params.icon), surface());
        icon->setFont(MaterialIcon::font(24));
        QPalette palette = icon->palette();
        palette.setColor(QPalette::WindowText, titleColor);
        icon->setPalette(palette);
        titleRow->addWidget(icon);
    }
    // An elided title when params.elidedTitle is set, else a plain form label; either way it takes
    // the stretch of the title row.
    if (params.elidedTitle) {
        m_titleLabel = new ElidedLabel(params.title, 120, surface());
        m_titleLabel->setFont(Theme::bodyFont(17, QFont::ExtraBold));
        QPalette palette = m_titleLabel->palette();
        palette.setColor(QPalette::WindowText, titleColor);
        m_titleLabel->setPalette(palette);
    } else {
        m_titleLabel = QuestionFormStyle::label(params.title, titleColor, 17, QFont::ExtraBold,
                                                surface());
    }
    m_titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    titleRow->addWidget(m_titleLabel, 1);
    body()->addLayout(titleRow);
    // Kept so that addCloseIcon can add to this row after construction.
    m_titleRow = titleRow;

    m_content = new QVBoxLayout;
    m_content->setSpacing(12);
    body()->addLayout(m_content);

    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(10);
    // The leading stretch pushes every button added later to the right end, in the order added.
    m_buttons->addStretch(1);
    body()->addSpacing(6);
    body()->addLayout(m_buttons);

    // Any closing of the sheet reports rejected unless accept has already called finish(true), in
    // which case the m_finished guard makes this call do nothing.
    connect(this, &ModalSheet::closed, this, [this] { finish(false); });
    // Opened here, so everything added after construction goes onto an open sheet and each add
    // method calls relayout.
    open();
}

void ModalDialog::addCloseIcon()
{
    // A second call adds no second icon.
    if (m_closeIcon)
        return;
    m_closeIcon = makeCloseIcon(QStringLiteral("Kapat"));
    connect(m_closeIcon, &QToolButton::clicked, this, &ModalDialog::reject);
    m_titleRow->addWidget(m_closeIcon, 0, Qt::AlignTop);
    relayout();
}

void ModalDialog::addText(const QString &text, const QColor &color)
{
    const QColor shown = color.isValid() ? color : Theme::textSecondary();
    auto label = QuestionFormStyle::label(text, shown, 14, QFont::Normal, surface());
    label->setWordWrap(true);
    m_content->addWidget(label);
    relayout();
}

QPushButton *ModalDialog::addButton(const QString &text, bool accepts, const QColor &color)
{
    auto button = new QPushButton(text, surface());
    button->setCursor(Qt::PointingHandCursor);
    if (accepts) {
        // Only accepting buttons use color (or blue when it is invalid); the others are
        // transparent in the secondary text colour.
        const QColor fill = color.isValid() ? color : Theme::blue();
        button->setStyleSheet(QStringLiteral("QPushButton { color: %2; background: %1;"
                                             " border: none; border-radius: 10px;"
                                             " padding: 10px 18px; font-weight: 800; }")
                                  .arg(Theme::css(fill), Theme::css(Theme::text())));
        connect(button, &QPushButton::clicked, this, &ModalDialog::accept);
    } else {
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent;"
                                             " border: none; padding: 10px 14px;"
                                             " font-weight: 700; }")
                                  .arg(Theme::css(Theme::textSecondary())));
        connect(button, &QPushButton::clicked, this, &ModalDialog::reject);
    }
    m_buttons->addWidget(button);
    relayout();
    return button;
}

void ModalDialog::accept()
{
    // finish comes before dismiss so that accepted is emitted first; a later finish(false) from
    // the closed connection then finds m_finished set.
    finish(true);
    dismiss();
}

void ModalDialog::reject()
{
    // Nothing is emitted here: rejected is left to finish(false), which the constructor wires to
    // the sheet's closed signal.
    dismiss();
}

void ModalDialog::finish(bool accepted)
{
    // The first call decides the outcome; every later call returns at once.
    if (m_finished)
        return;
    m_finished = true;
    if (accepted)
        emit this->accepted();
    else
        emit rejected();
}

ModalDialog *ModalDialog::current(QWidget *widget)
{
    return ModalSheet::topmost<ModalDialog>(widget);
}

} // namespace veltora::ui
