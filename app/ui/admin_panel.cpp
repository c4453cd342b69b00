/*
 * Builds a rounded card whose vertical layout holds an optional title row followed by one content
 * widget, and paints the card itself. The constructor adds the title row before it calls setChild,
 * and setChild appends to the same layout, so the content always sits below the title. Content is
 * accepted only once.
 */
#include "app/ui/admin_panel.h"

#include "app/ui/card_painter.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace veltora::ui {

AdminPanel::AdminPanel(const Params &params, QWidget *parent)
    : QWidget(parent)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(params.insets);
    // Spacing 0, so the only space between the title row and the content is the kTitleGap added
    // below.
    column->setSpacing(0);

    if (!params.title.isEmpty()) {
        auto row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        auto title = new QLabel(params.title, this);
        title->setObjectName(QStringLiteral("panelTitle"));
        // Plain text, so markup characters in a title are shown as written.
        title->setTextFormat(Qt::PlainText);
        title->setFont(Theme::headingFont(15, QFont::ExtraBold));
        QPalette palette = title->palette();
        palette.setColor(QPalette::WindowText, Theme::text());
        title->setPalette(palette);
        row->addWidget(title);
        row->addStretch(1);
        if (params.action) {
            // Reparenting gives the panel ownership, so the action widget is destroyed with the
            // panel.
            params.action->setParent(this);
            row->addWidget(params.action);
        }
        column->addLayout(row);
        column->addSpacing(kTitleGap);
    } else if (params.action) {
        // Without a title the action has no place: it is not shown.
        params.action->setParent(this);
        params.action->hide();
    }

    setChild(params.child);
}

void AdminPanel::setChild(QWidget *child)
{
    // A null child is ignored, and once content is set later calls change nothing, so the layout
    // never holds two content widgets.
    if (!child || m_child)
        return;
    m_child = child;
    if (child->parentWidget() != this)
        child->setParent(this);
    // The cast holds because the constructor installed a QVBoxLayout on this widget; stretch 1
    // gives the content all the height left below the title.
    static_cast<QVBoxLayout *>(layout())->addWidget(child, 1);
}

void AdminPanel::paintEvent(QPaintEvent *)
{
    CardPainter::paint(this, Theme::surface(), Theme::hairline(), kRadius);
}

} // namespace veltora::ui
