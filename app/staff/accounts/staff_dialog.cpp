/*
 * Base sheet for the staff dialogs. The constructor stacks four parts in the body in this order: a
 * title row, a scrolling content area, a hidden error line and a button row. Subclasses put
 * widgets into content(), add buttons with addButton() and report failures with setError().
 * current() finds the topmost open staff dialog over a widget.
 */
#include "app/staff/accounts/staff_dialog.h"

#include "app/ui/fitting_scroll_area.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace veltora::staff {

StaffDialog::StaffDialog(QWidget *anchor, const Params &params)
    : ui::ModalSheet(anchor, ui::Theme::surface())
    , m_title(params.title)
{
    setDismissible(params.dismissible);
    setSurfaceWidth(params.width);

    auto titleRow = new QHBoxLayout;
    titleRow->setSpacing(12);
    // Without an icon name the title row starts with the title text.
    if (!params.icon.isEmpty()) {
        auto icon = new QLabel(ui::MaterialIcon::glyph(params.icon), surface());
        icon->setFont(ui::MaterialIcon::font(26));
        QPalette palette = icon->palette();
        palette.setColor(QPalette::WindowText,
                         params.iconColor.isValid() ? params.iconColor : ui::Theme::cyan());
        icon->setPalette(palette);
        // Top alignment keeps the icon beside the first line when the title wraps.
        titleRow->addWidget(icon, 0, Qt::AlignTop);
    }
    auto titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto title = ui::QuestionFormStyle::label(params.title, ui::Theme::text(), 18, QFont::ExtraBold,
                                              surface());
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setWordWrap(true);
    titles->addWidget(title);
    // An empty subtitle adds no label, so the title stands alone.
    if (!params.subtitle.isEmpty()) {
        auto subtitle = ui::QuestionFormStyle::label(params.subtitle, ui::Theme::textTertiary(), 12,
                                                     QFont::Normal, surface());
        subtitle->setWordWrap(true);
        titles->addWidget(subtitle);
    }
    titleRow->addLayout(titles, 1);
    body()->addLayout(titleRow);

    // The dialog keeps its natural height and scrolls only where the window is too low.
    auto scroll = new ui::FittingScrollArea(surface());
    scroll->setObjectName(QStringLiteral("dialogScroll"));
    // The inner widget has no parent until setWidget() gives it to the scroll area.
    auto inner = new QWidget;
    inner->setObjectName(QStringLiteral("dialogContent"));
    // Both backgrounds are transparent so the sheet's surface colour shows through.
    scroll->setStyleSheet(QStringLiteral("QScrollArea#dialogScroll, QWidget#dialogContent"
                                         " { background: transparent; }"));
    m_content = new QVBoxLayout(inner);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(12);
    scroll->setWidget(inner);
    // Stretch 1 gives any spare height to the scroll area rather than to the title, error or
    // buttons.
    body()->addWidget(scroll, 1);

    m_error = ui::QuestionFormStyle::label(QString(), ui::Theme::red(), 13, QFont::Bold, surface());
    m_error->setObjectName(QStringLiteral("dialogError"));
    m_error->setWordWrap(true);
    // Stays hidden until setError() is given non-empty text.
    m_error->hide();
    body()->addWidget(m_error);

    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(10);
    // The leading stretch pushes the buttons to the right; they appear in the order added, so the
    // editor shows İPTAL left of KAYDET.
    m_buttons->addStretch(1);
    body()->addLayout(m_buttons);
}

QPushButton *StaffDialog::addButton(const QString &text, const QColor &color, const QString &icon)
{
    auto button = new QPushButton(text, surface());
    button->setCursor(Qt::PointingHandCursor);
    // A valid colour gives a filled button whose disabled state uses the colour at half opacity
    // with secondary text; only filled buttons take the icon.
    if (color.isValid()) {
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: %4; background: %1; border: none;"
                           " border-radius: 10px; padding: 10px 16px; font-weight: 800; }"
                           " QPushButton:disabled { background: %2; color: %3; }")
                .arg(ui::Theme::css(color), ui::Theme::css(ui::Theme::withOpacity(color, 0.5)),
                     ui::Theme::css(ui::Theme::textSecondary()), ui::Theme::css(ui::Theme::text())));
        if (!icon.isEmpty())
            button->setIcon(ui::MaterialIcon::icon(icon, ui::Theme::text(), 18));
    } else {
        // An invalid colour gives a flat text button; any icon passed is ignored.
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent;"
                                             " border: none; padding: 10px 12px;"
                                             " font-weight: 700; }"
                                             " QPushButton:disabled { color: %2; }")
                                  .arg(ui::Theme::css(ui::Theme::textSecondary()),
                                       ui::Theme::css(ui::Theme::textFaint())));
    }
    m_buttons->addWidget(button);
    return button;
}

void StaffDialog::setError(const QString &text)
{
    m_error->setText(text);
    // Empty text hides the line; relayout() lets the sheet fit its height to the shown or hidden
    // line.
    m_error->setVisible(!text.isEmpty());
    relayout();
}

QString StaffDialog::error() const
{
    // Empty text means no error is shown, since setError() hides the line exactly when its text is
    // empty.
    return m_error->text();
}

StaffDialog *StaffDialog::current(QWidget *widget)
{
    // Delegates to ModalSheet::topmost with StaffDialog as the type looked for.
    return ui::ModalSheet::topmost<StaffDialog>(widget);
}

} // namespace veltora::staff
