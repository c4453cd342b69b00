/*
 * Builds a labelled input from a label, a box widget painted here, and one editor chosen by
 * maxLines: a QLineEdit for 1, otherwise a CappedTextEdit. Edits from either editor are forwarded
 * as one textChanged(QString) signal. The event filter has two jobs. It paints the box's rounded
 * fill and border. It also repaints the box when the editor gains or loses focus, so the border
 * colour from borderColor is redrawn. text, setText and editor work on whichever editor pointer
 * the constructor set, and it sets exactly one.
 */
#include "app/ui/admin_text_field.h"

#include "app/ui/capped_text_edit.h"
#include "app/ui/material_icon.h"
#include "app/ui/theme.h"
#include "app/ui/turkish_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace veltora::ui {

namespace {

// The box paints the fill and the border; the editors only draw text.
const char kEditorStyle[] = "background: transparent; border: none;";

// Takes the palette by value and returns the changed copy; the transparent base lets the box's
// fill show behind the text.
QPalette editorPalette(QPalette palette)
{
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Theme::text());
    palette.setColor(QPalette::PlaceholderText, Theme::textFaint());
    palette.setColor(QPalette::Highlight, Theme::withOpacity(Theme::cyan(), 0.40));
    palette.setColor(QPalette::HighlightedText, Theme::text());
    return palette;
}

} // namespace

AdminTextField::AdminTextField(const Params &params, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kLabelGap);

    // The label is stored already converted, so labelText returns the upper-case form when
    // upperCaseLabel is set.
    m_label = new QLabel(params.upperCaseLabel ? TurkishText::toUpper(params.label) : params.label,
                         this);
    // A field without a label shows none.
    m_label->setVisible(!params.label.isEmpty());
    m_label->setObjectName(QStringLiteral("fieldLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(Theme::labelFont());
    QPalette labelPalette = m_label->palette();
    labelPalette.setColor(QPalette::WindowText, Theme::textTertiary());
    m_label->setPalette(labelPalette);
    column->addWidget(m_label);

    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("fieldBox"));
    m_box->installEventFilter(this);
    auto row = new QHBoxLayout(m_box);
    const bool hasIcon = !params.icon.isEmpty();
    // Example: a one-line field with an icon gets margins 12, 14, 12, 14. A maxLines of 0 or less
    // gets the one-line vertical padding of 14, but the multi-line editor below, one line high.
    const int side = hasIcon ? 12 : 16;
    const int vertical = params.maxLines <= 1 ? 14 : 16;
    row->setContentsMargins(side, vertical, side, vertical);
    row->setSpacing(12);

    if (hasIcon) {
        auto icon = new QLabel(MaterialIcon::glyph(params.icon), m_box);
        icon->setObjectName(QStringLiteral("fieldIcon"));
        icon->setTextFormat(Qt::PlainText);
        icon->setFont(MaterialIcon::font(kIconSize));
        icon->setFixedSize(kIconSize, kIconSize);
        icon->setAlignment(Qt::AlignCenter);
        QPalette iconPalette = icon->palette();
        iconPalette.setColor(QPalette::WindowText, Theme::textTertiary());
        icon->setPalette(iconPalette);
        // The icon is centred beside a single line and top-aligned beside several.
        row->addWidget(icon, 0, params.maxLines == 1 ? Qt::AlignVCenter : Qt::AlignTop);
    }

    const QFont font = Theme::bodyFont(14);
    const int lineHeight = QFontMetrics(font).lineSpacing();
    if (params.maxLines == 1) {
        m_lineEdit = new QLineEdit(m_box);
        m_lineEdit->setFrame(false);
        m_lineEdit->setStyleSheet(QString::fromLatin1(kEditorStyle));
        m_lineEdit->setFont(font);
        m_lineEdit->setPalette(editorPalette(m_lineEdit->palette()));
        m_lineEdit->setPlaceholderText(params.hint);
        m_lineEdit->setTextMargins(0, 0, 0, 0);
        // One line of text plus 2 px.
        m_lineEdit->setFixedHeight(lineHeight + 2);
        m_lineEdit->setAttribute(Qt::WA_MacShowFocusRect, false);
        connect(m_lineEdit, &QLineEdit::textChanged, this, &AdminTextField::textChanged);
        row->addWidget(m_lineEdit, 1);
    } else {
        m_plainTextEdit = new CappedTextEdit(params.maxLength, m_box);
        m_plainTextEdit->setFrameShape(QFrame::NoFrame);
        m_plainTextEdit->setStyleSheet(QString::fromLatin1(kEditorStyle));
        m_plainTextEdit->setFont(font);
        m_plainTextEdit->setPalette(editorPalette(m_plainTextEdit->palette()));
        // Without this the viewport would fill its own background over the box's fill.
        m_plainTextEdit->viewport()->setAutoFillBackground(false);
        m_plainTextEdit->setPlaceholderText(params.hint);
        // Tab moves the focus onward instead of inserting a tab character.
        m_plainTextEdit->setTabChangesFocus(true);
        // A zero document margin keeps the text at the box padding and makes the line-based height
        // below exact.
        m_plainTextEdit->document()->setDocumentMargin(0);
        m_plainTextEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Example: 4 lines at a line spacing of 20 give 4·20 + 2 = 82 px.
        m_plainTextEdit->setFixedHeight(qMax(1, params.maxLines) * lineHeight + 2);
        connect(m_plainTextEdit, &QPlainTextEdit::textChanged, this,
                [this] { emit textChanged(m_plainTextEdit->toPlainText()); });
        row->addWidget(m_plainTextEdit, 1);
    }
    // Watching the editor lets focus changes repaint the box border.
    editor()->installEventFilter(this);
    column->addWidget(m_box);
}

QWidget *AdminTextField::editor() const
{
    if (m_lineEdit)
        return m_lineEdit;
    return m_plainTextEdit;
}

QString AdminTextField::text() const
{
    // Exactly one editor exists, so whichever pointer is null decides the branch.
    return m_lineEdit ? m_lineEdit->text() : m_plainTextEdit->toPlainText();
}

void AdminTextField::setText(const QString &text)
{
    if (m_lineEdit)
        m_lineEdit->setText(text);
    else
        m_plainTextEdit->setPlainText(text);
}

QString AdminTextField::labelText() const
{
    return m_label->text();
}

QColor AdminTextField::borderColor() const
{
    if (!editor()->hasFocus())
        return Theme::hairline();
    // Unfocused fields use the hairline colour. Focused fields use the colour given to
    // setFocusColor, or cyan at 50 % while that colour is invalid, so passing an invalid QColor
    // restores the default.
    return m_focusColor.isValid() ? m_focusColor : Theme::withOpacity(Theme::cyan(), 0.50);
}

void AdminTextField::setFocusColor(const QColor &color)
{
    m_focusColor = color;
    // Only the box is repainted, because it alone draws the border.
    m_box->update();
}

QMargins AdminTextField::fieldPadding() const
{
    // Reports the margins set in the constructor, such as 16, 16, 16, 16 for a multi-line field
    // without an icon.
    return m_box->layout()->contentsMargins();
}

bool AdminTextField::eventFilter(QObject *watched, QEvent *event)
{
    // Focus events only trigger a repaint and are not consumed, so they fall through to the base
    // class and the editor still receives them.
    if (watched == editor()
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_box->update();
    } else if (watched == m_box && event->type() == QEvent::Paint) {
        QPainter painter(m_box);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half-pixel inset keeps the 1 px border inside the box and on whole pixels.
        path.addRoundedRect(QRectF(m_box->rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
        painter.fillPath(path, Theme::inputFill());
        painter.setPen(QPen(borderColor(), 1));
        painter.drawPath(path);
        // Returning true marks the box's paint event as handled, so the box widget does no
        // painting of its own.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace veltora::ui
