/*
 * Draws an in-window modal: a widget laid over the anchor's whole window and dimmed, with a
 * centred rounded panel holding a title row, a content column and a right-aligned button row. An
 * event filter on the window keeps the overlay sized to it. Clicks outside the panel and Escape
 * reject when the dialog is dismissible. accept and reject both go through close(bool), which runs
 * once, hides the overlay, schedules its deletion and emits accepted or rejected. current() finds
 * the open dialog nearest the end of a window's children by their shared object name.
 */
#include "modal_dialog.h"

#include "dark_theme.h"
#include "material_icon.h"
#include "question_form_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::questions {

namespace {

// Every dialog carries this object name, and current() finds dialogs by it.
const char kDialogName[] = "questionBankModalDialog";

QString rgba(const QColor &color)
{
    // Writes each component as a 0–255 integer, alpha included, for the style sheets below.
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

/// The panel paints its own rounded card.
class Panel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(DarkTheme::hairline(), 1));
        painter.setBrush(DarkTheme::surface());
        // Insetting by half a pixel keeps the 1 px border inside the widget and on whole pixels.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    }
};

} // namespace

// The overlay is parented to the anchor's top-level window, not to the anchor, so it covers the
// whole window.
ModalDialog::ModalDialog(QWidget *anchor, const Params &params)
    : QWidget(anchor->window())
    , m_title(params.title)
    , m_dismissible(params.dismissible)
{
    setObjectName(QLatin1String(kDialogName));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    // Watching the window's resizes keeps the overlay covering it after this first sizing.
    parentWidget()->installEventFilter(this);
    setGeometry(parentWidget()->rect());

    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    m_panel = new Panel(this);
    m_panel->setObjectName(QStringLiteral("dialogPanel"));
    m_panel->setFixedWidth(params.width);
    // A fixed width and a Maximum height let the panel shrink to its contents, centred in the
    // overlay.
    m_panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Maximum);
    outer->addWidget(m_panel, 0, Qt::AlignCenter);

    auto column = new QVBoxLayout(m_panel);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(14);
    auto titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    // A valid icon colour tints both the icon and the title text.
    const QColor titleColor = params.iconColor.isValid() ? params.iconColor : DarkTheme::text();
    if (!params.icon.isEmpty()) {
        auto icon = new QLabel(MaterialIcon::glyph(params.icon), m_panel);
        icon->setFont(MaterialIcon::font(24));
        QPalette palette = icon->palette();
        palette.setColor(QPalette::WindowText, titleColor);
        icon->setPalette(palette);
        titleRow->addWidget(icon);
    }
    auto title = QuestionFormStyle::label(params.title, titleColor, 17, QFont::ExtraBold, m_panel);
    title->setObjectName(QStringLiteral("dialogTitle"));
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);

    m_content = new QVBoxLayout;
    m_content->setSpacing(12);
    column->addLayout(m_content);

    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(10);
    // The leading stretch pushes buttons added later to the right.
    m_buttons->addStretch(1);
    column->addSpacing(6);
    column->addLayout(m_buttons);

    // The overlay is shown, raised above the window's other children and focused at once, so
    // Escape reaches keyPressEvent without a click.
    show();
    raise();
    setFocus();
}

void ModalDialog::addText(const QString &text, const QColor &color)
{
    auto label = QuestionFormStyle::label(text, color.isValid() ? color : DarkTheme::textSecondary(),
                                          14, QFont::Normal, m_panel);
    label->setWordWrap(true);
    m_content->addWidget(label);
}

QPushButton *ModalDialog::addButton(const QString &text, bool accepts, const QColor &color)
{
    auto button = new QPushButton(text, m_panel);
    button->setCursor(Qt::PointingHandCursor);
    if (accepts) {
        const QColor fill = color.isValid() ? color : DarkTheme::blue();
        button->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1;"
                                             " border: none; border-radius: 10px;"
                                             " padding: 10px 18px; font-weight: 800; }")
                                  .arg(rgba(fill)));
        // Accepting buttons get a filled colour and call accept; all other buttons are flat and
        // call reject.
        connect(button, &QPushButton::clicked, this, &ModalDialog::accept);
    } else {
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent;"
                                             " border: none; padding: 10px 14px;"
                                             " font-weight: 700; }")
                                  .arg(rgba(DarkTheme::textSecondary())));
        connect(button, &QPushButton::clicked, this, &ModalDialog::reject);
    }
    m_buttons->addWidget(button);
    return button;
}

void ModalDialog::accept()
{
    close(true);
}

void ModalDialog::reject()
{
    close(false);
}

void ModalDialog::close(bool accepted)
{
    // The guard makes a second accept or reject do nothing, so each dialog emits at most one of
    // the two signals.
    if (m_closed)
        return;
    m_closed = true;
    hide();
    // Deletion is deferred, so the signal below is emitted while the object still exists.
    deleteLater();
    if (accepted)
        emit this->accepted();
    else
        emit rejected();
}

ModalDialog *ModalDialog::current(QWidget *widget)
{
    const QList<ModalDialog *> open = widget->window()->findChildren<ModalDialog *>(
        QLatin1String(kDialogName), Qt::FindDirectChildrenOnly);
    // The list is searched from the end, skipping dialogs that are closed but not yet deleted;
    // only direct children of the window count.
    for (auto it = open.crbegin(); it != open.crend(); ++it) {
        if (!(*it)->m_closed)
            return *it;
    }
    return nullptr;
}

bool ModalDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ModalDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), DarkTheme::withOpacity(Qt::black, 0.6));
}

void ModalDialog::mousePressEvent(QMouseEvent *event)
{
    // The panel is a direct child, so its geometry and the event position share this widget's
    // coordinates.
    if (m_dismissible && !m_panel->geometry().contains(event->position().toPoint()))
        reject();
    // Accepting every press keeps clicks from reaching the window underneath, whether or not the
    // dialog is dismissible.
    event->accept();
}

void ModalDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_dismissible) {
        reject();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace veltora::questions
