/*
 * Builds and refreshes the dashboard's navigation column from a stored Params value and an
 * expanded flag. The constructor fixes the width at the collapsed size, wires an animation whose
 * values drive that fixed width, and calls rebuild. rebuild throws away the whole content widget
 * and makes a new head, toggle, scrollable entry list and footer. update compares the new entries,
 * palette darkness and display name with the stored ones: any difference means a full rebuild,
 * otherwise only the selected flags change and the list scrolls to the selection. Clicks go back
 * out through the Params callbacks, so the sidebar never changes its own selection.
 */
#include "app/dashboard/admin_sidebar.h"

#include "app/services/panel_assets.h"

#include "app/dashboard/sidebar_entry_button.h"
#include "app/ui/elided_label.h"
#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace veltora::dashboard {

namespace {

// Makes the flat 40×40 buttons used for the toggle and sign-out; the toggle passes an empty
// tooltip, so it shows none.
QToolButton *iconButton(const QString &icon, const QColor &color, const QString &tooltip)
{
    auto *button = new QToolButton;
    button->setIcon(ui::MaterialIcon::icon(icon, color, 22));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(40, 40);
    return button;
}

/// The circular product logo; a school cap when no logo picture can be loaded.
QLabel *logo(int size)
{
    auto *label = new QLabel;
    label->setFixedSize(size, size);
    label->setAlignment(Qt::AlignCenter);
    label->setObjectName(QStringLiteral("sidebarLogo"));
    // The logo the build ships in the engine's asset folder; the mails show the same file.
    QPixmap picture;
    const QString file = services::PanelAssets::logoFile();
    if (!file.isEmpty())
        picture.load(file);
    // A missing or unreadable file leaves the pixmap null and falls through to the glyph. Scaling
    // by expanding fills the whole square before the ellipse clip cuts it round; the scaled
    // picture is drawn from its top-left corner, so any overflow is lost at the right or bottom.
    if (!picture.isNull()) {
        QPixmap round(size, size);
        round.fill(Qt::transparent);
        QPainter p(&round);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addEllipse(0, 0, size, size);
        p.setClipPath(clip);
        p.drawPixmap(0, 0,
                     picture.scaled(size, size, Qt::KeepAspectRatioByExpanding,
                                    Qt::SmoothTransformation));
        label->setPixmap(round);
    } else {
        label->setText(ui::MaterialIcon::glyph(QStringLiteral("school")));
        // The glyph is two thirds of the label, e.g. 44 * 2 / 3 = 29 with integer division, and a
        // radius of size / 2 = 22 rounds the gradient into a circle. The first arg fills %1 with
        // the radius, and the three-string arg then fills %2, %3 and %4 in order: indigo, purple,
        // text colour.
        label->setFont(ui::MaterialIcon::font(size * 2 / 3));
        label->setStyleSheet(QStringLiteral("color: %4; border-radius: %1px;"
                                            " background: qlineargradient(x1:0, y1:0, x2:1,"
                                            " y2:1, stop:0 %2, stop:1 %3);")
                                 .arg(size / 2)
                                 .arg(ui::Theme::indigo().name(), ui::Theme::purple().name(),
                                      ui::Theme::css(ui::Theme::text())));
    }
    return label;
}

} // namespace

AdminSidebar::AdminSidebar(const Params &params, QWidget *parent)
    : QWidget(parent)
    , m_params(params)
{
    setObjectName(QStringLiteral("AdminSidebar"));
    // Matches m_expanded starting false, so the first rebuild uses the collapsed layout at the
    // collapsed width.
    setFixedWidth(kCollapsedWidth);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    // Each animation step resets the fixed width, so the layouts around the sidebar follow it
    // frame by frame.
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setFixedWidth(value.toInt()); });
    rebuild();
}

void AdminSidebar::update(const Params &params)
{
    // Only entry count, labels, icons, palette darkness and the display name decide on a rebuild;
    // other palette fields or new callbacks alone do not.
    bool sameList = params.entries.size() == m_params.entries.size()
                    && params.palette.isDark == m_params.palette.isDark
                    && params.displayName == m_params.displayName;
    for (int i = 0; sameList && i < params.entries.size(); ++i) {
        sameList = params.entries.at(i).label == m_params.entries.at(i).label
                   && params.entries.at(i).icon == m_params.entries.at(i).icon;
    }
    // Stored before any rebuild so rebuild reads the new values. The button lambdas read m_params
    // at click time, so new callbacks take effect even when nothing is rebuilt.
    m_params = params;
    if (!sameList) {
        rebuild();
        return;
    }
    // Only the selection may have changed: the entries stay, and so does the scrolling.
    for (int i = 0; i < m_entryButtons.size(); ++i)
        static_cast<SidebarEntryButton *>(m_entryButtons.at(i))
            ->setSelectedEntry(i == params.selectedIndex);
    showSelected();
}

void AdminSidebar::showSelected()
{
    // QList::value gives nullptr for an index out of range, so a selection of -1 or past the last
    // entry scrolls nothing.
    if (QAbstractButton *selected = m_entryButtons.value(m_params.selectedIndex))
        m_list->ensureWidgetVisible(selected, 0, 0);
}

void AdminSidebar::setExpanded(bool expanded)
{
    // Setting the current state again does nothing, so no animation restarts and no rebuild
    // happens.
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    // Stopping and starting from the current width lets a toggle in mid-animation turn around
    // smoothly, e.g. at 160 on the way to 240, collapsing animates 160 to 80.
    m_animation->stop();
    m_animation->setStartValue(width());
    m_animation->setEndValue(expanded ? kExpandedWidth : kCollapsedWidth);
    m_animation->start();
    // The content switches layout at once, while the width still moves over kAnimationMs.
    rebuild();
}

QAbstractButton *AdminSidebar::entryButton(int index) const
{
    return m_entryButtons.value(index);
}

QAbstractButton *AdminSidebar::toggleButton() const
{
    return m_toggle;
}

QAbstractButton *AdminSidebar::logoutButton() const
{
    return m_logout;
}

QSize AdminSidebar::sizeHint() const
{
    // The width is the target width, not the animated one; 600 is only a height hint.
    return QSize(m_expanded ? kExpandedWidth : kCollapsedWidth, 600);
}

void AdminSidebar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Fills the background and draws a one-pixel border in the palette's border colour along the
    // right edge at x = width - 1.
    p.fillRect(rect(), m_params.palette.sidebar);
    p.setPen(m_params.palette.border);
    p.drawLine(width() - 1, 0, width() - 1, height());
}

void AdminSidebar::rebuild()
{
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->hide();
        // Out of the tree at once; deleted later, as its button may be the caller.
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    // The old buttons belong to the discarded content, so the list is emptied first; afterwards
    // each index matches the entry's position.
    m_entryButtons.clear();
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    // Side margins of 12 when expanded and 4 when collapsed, so an 80-wide column leaves 72 for
    // its widgets.
    column->setContentsMargins(m_expanded ? 12 : 4, 16, m_expanded ? 12 : 4, 12);
    column->setSpacing(8);

    column->addWidget(buildHead());

    const ui::AdminPalette &palette = m_params.palette;
    auto *toggle = iconButton(m_expanded ? QStringLiteral("menu_open") : QStringLiteral("menu"),
                              palette.textTertiary, QString());
    toggle->setObjectName(QStringLiteral("sidebarToggle"));
    // The toggle is made anew on each rebuild, so its icon always shows the current state.
    connect(toggle, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
    m_toggle = toggle;
    column->addWidget(toggle, 0, m_expanded ? Qt::AlignRight : Qt::AlignHCenter);

    auto *list = new QWidget;
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(4);
    for (int i = 0; i < m_params.entries.size(); ++i) {
        const Entry &entry = m_params.entries.at(i);
        auto *button = new SidebarEntryButton(entry.label, entry.icon, i == m_params.selectedIndex,
                                              m_expanded, palette);
        // i is captured by value, so each button reports its position in entries, not its label.
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            if (m_params.onSelected)
                m_params.onSelected(i);
        });
        listLayout->addWidget(button);
        m_entryButtons << button;
    }
    // The stretch keeps a short list packed at the top.
    listLayout->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("sidebarList"));
    scroll->setWidget(list);
    // A resizable widget makes the list follow the scroll area's width, so only vertical scrolling
    // happens.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A thin bar when the list does not fit, so that the lower entries can be found.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget"
                       " { background: transparent; }"
                       "QScrollBar:vertical { background: transparent; border: none;"
                       " width: 5px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 2px;"
                       " min-height: 24px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"
                       " { height: 0; border: none; background: none; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                       " { background: none; }")
            .arg(ui::Theme::css(palette.textFaint)));
    column->addWidget(scroll, 1);
    m_list = scroll;
    // A rebuilt list (expanded or collapsed, other entries) starts at the top: the selected
    // entry is brought into view once the list has its size.
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, scroll,
            [this] { showSelected(); });

    column->addWidget(buildFooter());
    m_layout->addWidget(m_content);
    // Qualified because this class's own update(const Params &) hides the base class's update
    // overloads.
    QWidget::update();
}

QWidget *AdminSidebar::buildHead()
{
    auto *head = new QWidget;
    auto *row = new QHBoxLayout(head);
    // The extra left margin applies only when expanded; collapsed, the logo is centred.
    row->setContentsMargins(m_expanded ? 8 : 0, 0, 0, 8);
    row->setSpacing(12);
    QLabel *mark = logo(44);
    row->addWidget(mark, 0, m_expanded ? Qt::AlignLeft : Qt::AlignHCenter);
    // The collapsed head shows only the logo, with the product name moved into its tooltip.
    if (!m_expanded) {
        mark->setToolTip(QStringLiteral("Veltora Yönetici Paneli"));
        return head;
    }
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    auto *product = new QLabel(QStringLiteral("VELTORA"));
    product->setFont(ui::Theme::headingFont(18, QFont::Black, 1.2));
    product->setStyleSheet(
        QStringLiteral("color: %1;").arg(ui::Theme::css(m_params.palette.textPrimary)));
    auto *tag = new QLabel(QStringLiteral("YÖNETİCİ PANELİ"));
    tag->setFont(ui::Theme::bodyFont(9, QFont::Bold, 1.5));
    tag->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::indigo().name()));
    names->addWidget(product);
    names->addWidget(tag);
    row->addLayout(names, 1);
    return head;
}

QWidget *AdminSidebar::buildFooter()
{
    const ui::AdminPalette &palette = m_params.palette;
    auto *footer = new QWidget;
    auto *column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(6);
    auto *logout = iconButton(QStringLiteral("logout"), ui::Theme::red(),
                              QStringLiteral("Çıkış Yap"));
    logout->setObjectName(QStringLiteral("sidebarLogout"));
    // Reads the callback at click time, so a later update can replace it without a rebuild.
    connect(logout, &QToolButton::clicked, this, [this] {
        if (m_params.onLogout)
            m_params.onLogout();
    });
    m_logout = logout;
    // Collapsed, the footer holds only the centred sign-out button; the name and maker line appear
    // only when expanded.
    if (!m_expanded) {
        column->addWidget(logout, 0, Qt::AlignHCenter);
        return footer;
    }
    auto *row = new QHBoxLayout;
    // A long name ends in "…" (the whole name in its tooltip).
    auto *name = new ui::ElidedLabel(m_params.displayName, 0);
    name->setObjectName(QStringLiteral("sidebarDisplayName"));
    name->setFont(ui::Theme::bodyFont(11, QFont::DemiBold));
    name->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(palette.textSecondary)));
    // Ignored lets the label shrink below its text width, so a long name is cut short instead of
    // pushing the row wider than the column.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(name, 1);
    row->addWidget(logout);
    column->addLayout(row);
    auto *maker = new QLabel(QStringLiteral("ARVEN STUDIO"));
    maker->setFont(ui::Theme::bodyFont(9, QFont::Black, 2));
    maker->setAlignment(Qt::AlignCenter);
    maker->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(palette.textFaint)));
    column->addWidget(maker);
    return footer;
}

} // namespace veltora::dashboard
