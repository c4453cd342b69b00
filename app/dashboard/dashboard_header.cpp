/*
 * Builds the dashboard's header row from a Params value, and builds it again whole each time
 * update() hands in new values. The constructor makes the notification bell and the outer layout
 * once. rebuild() then throws away the previous inner row and creates the title column, the tool
 * buttons, the changelog badge, an idle-countdown box for roles other than head manager, the kept
 * bell and the account button, storing pointers to the pieces later calls touch. Clicks run the
 * matching Params callback, or nothing where it is empty. The countdown follows the session's time
 * notifier, and resizes switch the account button between its wide and narrow widths.
 */
#include "app/dashboard/dashboard_header.h"

#include "app/dashboard/notification_bell.h"
#include "app/ui/elided_label.h"
#include "app/ui/material_icon.h"
#include "app/ui/theme.h"
#include "app/ui/turkish_text.h"

#include "app/session/session_state.h"

#include "app/session/user_role.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace veltora::dashboard {

namespace {

// With fewer seconds left than this, the countdown is styled red; at exactly 60 it still shows the
// normal colours.
constexpr int lowTimeSeconds = 60;

// Shows a named icon as one glyph of the icon font, coloured by style sheet; mouse events pass
// through it, so a press on it counts as a press on the button that holds it.
QLabel *iconLabel(const QString &icon, const QColor &color, int size)
{
    auto *label = new QLabel(ui::MaterialIcon::glyph(icon));
    label->setFont(ui::MaterialIcon::font(size));
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(ui::Theme::css(color)));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

constexpr int kTitleMinimumWidth = 150;

// Like iconLabel but for text; plain-text format makes a name or version show angle brackets or
// entities literally rather than as rich text.
QLabel *textLabel(const QString &text, const QFont &font, const QColor &color)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(ui::Theme::css(color)));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

// The bell is made once here and kept across rebuilds; its click reads m_params when pressed, so a
// callback replaced by update() takes effect without reconnecting.
DashboardHeader::DashboardHeader(const Params &params, QWidget *parent)
    : QWidget(parent)
    , m_params(params)
{
    setObjectName(QStringLiteral("DashboardHeader"));
    // Grows sideways but keeps the height its row asks for.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_bell = new NotificationBell(this);
    connect(m_bell, &QAbstractButton::clicked, this, [this] {
        if (m_params.onBell)
            m_params.onBell();
    });
    // The outer layout must exist before rebuild(), which fetches it through layout() and casts it
    // to a horizontal layout.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 14, 16, 14);
    // Connected once for the header's lifetime; when the current role has no countdown,
    // showSessionTime finds no label and does nothing.
    connect(&session::SessionState::sessionTimeNotifier(), &session::IntNotifier::changed, this,
            &DashboardHeader::showSessionTime);
    rebuild();
}

// Replaces every parameter, not only the changed ones, and rebuilds the row. Its name hides
// QWidget::update(), which is why rebuild() calls the base version by its full name.
void DashboardHeader::update(const Params &params)
{
    m_params = params;
    rebuild();
}

void DashboardHeader::setBellCount(int count)
{
    m_bell->setCount(count);
}

QString DashboardHeader::formatSessionTime(int seconds)
{
    const int s = qMax(0, seconds);
    // Negatives are clamped to zero, then minutes are written unpadded and seconds padded to two
    // digits: 125 gives "2:05", 3725 gives "62:05", and -4 gives "0:00".
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString DashboardHeader::breadcrumb(const QString &pageTitle)
{
    return QStringLiteral("DASHBOARD / ") + ui::TurkishText::toUpper(pageTitle);
}

QString DashboardHeader::avatarLetter(const QString &displayName, const QString &role)
{
    // Only the display name is trimmed; a name of spaces counts as empty and falls back to the
    // role, so ("   ", "admin") gives the upper case of "a".
    QString source = displayName.trimmed();
    if (source.isEmpty())
        source = role;
    if (source.isEmpty())
        return QStringLiteral("A");
    return ui::TurkishText::toUpper(source.left(1));
}

QToolButton *DashboardHeader::toolButton(const QString &objectName) const
{
    // Searches all descendants by object name; after a rebuild it finds only the new buttons,
    // because the old row was detached from this widget at once.
    return findChild<QToolButton *>(objectName);
}

void DashboardHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Background and a one-pixel rule along the bottom edge both come from the current palette, so
    // a rebuild with another palette repaints in its colours.
    p.fillRect(rect(), m_params.palette.headerBackground);
    p.setPen(m_params.palette.border);
    p.drawLine(0, height() - 1, width(), height() - 1);
}

void DashboardHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The base handling runs first; the new width may change which account width fits, so the
    // button is fitted again.
    fitAccount();
}

void DashboardHeader::fitAccount()
{
    // Nothing to fit before the first account button or the layout exists.
    if (!m_account || !layout())
        return;
    // The whole name where the header has room for it beside a title shown in full, the
    // name cut with an ellipsis where it has not.
    const int others = layout()->minimumSize().width() - m_account->minimumWidth();
    // others is the width every other piece needs: with a layout minimum of 700 of which the
    // account takes 120, others is 580, so with m_accountWide at 200 the button gets its wide
    // width from a header 780 wide and the narrow one below that.
    const int wanted = others + m_accountWide <= width() ? m_accountWide : m_accountNarrow;
    // Set only on a change: a new minimum width makes the layout run again, and doing that on
    // every resize would redo layouts that change nothing.
    if (m_account->minimumWidth() != wanted)
        m_account->setMinimumWidth(wanted);
}

void DashboardHeader::rebuild()
{
    // A plain cast: the constructor made this layout horizontal and nothing replaces it.
    auto *layout = static_cast<QHBoxLayout *>(this->layout());
    // Reparenting the bell first keeps it out of the old row's deletion, since a QObject deletes
    // its children with it.
    if (m_row) {
        // The bell lives on across rebuilds; everything else is made again.
        m_bell->setParent(this);
        layout->removeWidget(m_row);
        m_row->hide();
        // Out of the tree at once; deleted later, as its button may be the caller.
        m_row->setParent(nullptr);
        m_row->deleteLater();
    }
    // These pointed into the old row; cleared so showSessionTime finds no label when the new row
    // has no timer, as for a head manager.
    m_sessionTime = nullptr;
    m_sessionIcon = nullptr;
    m_sessionBox = nullptr;
    const ui::AdminPalette &palette = m_params.palette;
    // The kept bell is not rebuilt, so it gets the new palette here.
    m_bell->setPalette(palette);

    // The new row is built complete before it joins the outer layout, so the header shows one
    // finished row at a time.
    m_row = new QWidget(this);
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *crumbRow = new QHBoxLayout;
    crumbRow->setSpacing(6);
    crumbRow->addWidget(iconLabel(QStringLiteral("home"), palette.textTertiary, 14));
    // The breadcrumb repeats the title: where the header is narrow it is cut, the title not.
    auto *crumb = new ui::ElidedLabel(breadcrumb(m_params.pageTitle), 80);
    crumb->setFont(ui::Theme::bodyFont(11, QFont::Bold, 1.2));
    crumb->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                             .arg(ui::Theme::css(palette.textTertiary)));
    crumb->setAttribute(Qt::WA_TransparentForMouseEvents);
    crumb->setObjectName(QStringLiteral("headerBreadcrumb"));
    crumbRow->addWidget(crumb, 1);
    // Whole wherever the window leaves room (beside the collapsed sidebar in the smallest
    // window); beside the open sidebar a long title ends in "…" rather than widening it.
    auto *title = new ui::ElidedLabel(m_params.pageTitle, kTitleMinimumWidth);
    title->setFont(ui::Theme::headingFont(22, QFont::ExtraBold));
    title->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                             .arg(ui::Theme::css(palette.textPrimary)));
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    title->setObjectName(QStringLiteral("headerTitle"));
    titles->addLayout(crumbRow);
    titles->addWidget(title);
    // Stretch 1 gives the titles all spare width; the buttons keep their fixed sizes.
    row->addLayout(titles, 1);

    const bool dark = palette.isDark;
    row->addWidget(headerIconButton(QStringLiteral("headerSearch"), QStringLiteral("search"),
                                    m_params.onQuickSearch, QStringLiteral("Hızlı Ara (modüller)")));
    // The theme button is highlighted and shows the icon of the theme it switches to: light_mode
    // while the palette is dark.
    row->addWidget(
        headerIconButton(QStringLiteral("headerTheme"),
                         dark ? QStringLiteral("light_mode") : QStringLiteral("dark_mode"),
                         m_params.onToggleTheme,
                         dark ? QStringLiteral("Açık Temaya Geç")
                              : QStringLiteral("Koyu Temaya Geç"),
                         true));
    row->addWidget(headerIconButton(QStringLiteral("headerCalendar"),
                                    QStringLiteral("calendar_month"), m_params.onWorkCalendar,
                                    QStringLiteral("Çalışma Takvimim")));
    row->addWidget(headerIconButton(QStringLiteral("headerNotes"), QStringLiteral("sticky_note_2"),
                                    m_params.onQuickNotes, QStringLiteral("Çalışma Notlarım")));
    m_changelog = headerChangelogBadge();
    row->addWidget(m_changelog);
    // Head managers get no countdown; others get a fresh timer box, which showSessionTime then
    // keeps current.
    if (!session::UserRole::isHeadManager(m_params.role))
        row->addWidget(buildSessionTimer());
    // The same bell is added to each new row.
    row->addWidget(m_bell);
    m_account = buildAccountButton();
    row->addWidget(m_account);

    layout->addWidget(m_row);
    // The new account button starts at its narrow minimum, so it is fitted once here; later fits
    // come from resizes.
    fitAccount();
    // Base-class repaint, named in full because this class's update(const Params &) hides it.
    QWidget::update();
}

// Makes a 40 by 40 icon button with no parent until the row layout takes it. The action is copied
// into the click handler, so it stays the callback given at build time, and an empty one makes the
// click do nothing. With highlight set, the icon, fill and border use the accent instead of the
// palette's greys.
QToolButton *DashboardHeader::headerIconButton(const QString &name, const QString &icon,
                                               std::function<void()> action, const QString &tooltip,
                                               bool highlight)
{
    const ui::AdminPalette &palette = m_params.palette;
    const QColor accent = ui::Theme::indigo();
    const QColor fg = highlight ? accent : palette.textTertiary;
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(ui::MaterialIcon::icon(icon, fg, 20));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(40, 40);
    const QColor fill = highlight
                            ? ui::Theme::withOpacity(accent, 0.12)
                            : (palette.isDark ? ui::Theme::withOpacity(ui::Theme::text(), 0.04)
                                              : ui::Theme::lightInputFill());
    const QColor border = highlight ? ui::Theme::withOpacity(accent, 0.30) : palette.border;
    button->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid %2;"
                                         " border-radius: 12px; }"
                                         "QToolButton:hover { background: %3; }")
                              .arg(ui::Theme::css(fill), ui::Theme::css(border),
                                   ui::Theme::css(ui::Theme::withOpacity(accent, 0.18))));
    connect(button, &QToolButton::clicked, this, [action] {
        if (action)
            action();
    });
    return button;
}

// A push button carrying its own layout: the icon, "v" with the version, and a small tag; the
// tooltip repeats the version. Its click reads m_params.onChangelog at press time.
QPushButton *DashboardHeader::headerChangelogBadge()
{
    const ui::AdminPalette &palette = m_params.palette;
    auto *badge = new QPushButton;
    badge->setObjectName(QStringLiteral("headerChangelog"));
    badge->setCursor(Qt::PointingHandCursor);
    badge->setToolTip(QStringLiteral("Sürüm Güncelleme Notları (v") + m_params.version
                      + QStringLiteral(")"));
    badge->setFixedHeight(40);
    badge->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 12px;"
                       " padding: 0 10px; } QPushButton:hover { background: %3; }")
            .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::purple(), 0.10)),
                 ui::Theme::css(ui::Theme::withOpacity(ui::Theme::purple(), 0.30)),
                 ui::Theme::css(ui::Theme::withOpacity(ui::Theme::purple(), 0.18))));
    auto *row = new QHBoxLayout(badge);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    row->addWidget(iconLabel(QStringLiteral("auto_awesome"), ui::Theme::purple(), 16));
    row->addWidget(textLabel(QStringLiteral("v") + m_params.version,
                             ui::Theme::bodyFont(12, QFont::Bold), palette.textPrimary));
    auto *tag = textLabel(QStringLiteral("YENİ"), ui::Theme::bodyFont(9, QFont::Black),
                          ui::Theme::text());
    // %1 takes the first argument, the green background, and %2 the text colour, although the
    // colour comes first in the string.
    tag->setStyleSheet(QStringLiteral("color: %2; background: %1; border-radius: 6px;"
                                      " padding: 1px 5px;")
                           .arg(ui::Theme::green().name(), ui::Theme::css(ui::Theme::text())));
    tag->setFixedHeight(18);
    row->addWidget(tag, 0, Qt::AlignVCenter);
    // A push button does not take its size from a layout inside it, so its minimum width is set to
    // what the row asks for, keeping the tag from being clipped.
    badge->setMinimumWidth(row->sizeHint().width());
    connect(badge, &QPushButton::clicked, this, [this] {
        if (m_params.onChangelog)
            m_params.onChangelog();
    });
    return badge;
}

// The box and both labels are stored on the header so showSessionTime can restyle them; they
// belong to the row and go with it at the next rebuild.
QWidget *DashboardHeader::buildSessionTimer()
{
    m_sessionBox = new QWidget;
    m_sessionBox->setObjectName(QStringLiteral("headerSessionTimer"));
    m_sessionBox->setFixedHeight(40);
    auto *row = new QHBoxLayout(m_sessionBox);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    m_sessionIcon = iconLabel(QStringLiteral("timer"), m_params.palette.textSecondary, 16);
    m_sessionTime = new QLabel;
    m_sessionTime->setObjectName(QStringLiteral("headerSessionTime"));
    m_sessionTime->setTextFormat(Qt::PlainText);
    m_sessionTime->setFont(ui::Theme::monoFont(13, QFont::Bold));
    row->addWidget(m_sessionIcon);
    row->addWidget(m_sessionTime);
    // Unset, so the first showSessionTime call always differs from it and applies a full style to
    // the new labels.
    m_sessionLow.reset();
    // Shown at once with the notifier's present value rather than left blank until its next
    // change.
    showSessionTime(session::SessionState::sessionTimeNotifier().value());
    return m_sessionBox;
}

void DashboardHeader::showSessionTime(int seconds)
{
    // Null when the current row has no timer.
    if (!m_sessionTime)
        return;
    const bool low = seconds < lowTimeSeconds;
    m_sessionTime->setText(formatSessionTime(seconds));
    // Its style changes only when the time turns low or back.
    if (m_sessionLow == low)
        return;
    // From 61 to 60 only the text changes; at 59 the comparison differs, so label, icon and box
    // turn red with a tinted fill, and back at 60 they return to the palette's secondary text and
    // a faint blue border.
    m_sessionLow = low;
    const QColor fg = low ? ui::Theme::red() : m_params.palette.textSecondary;
    const QColor border = low ? ui::Theme::withOpacity(ui::Theme::red(), 0.5)
                              : ui::Theme::withOpacity(ui::Theme::blue(), 0.25);
    const QColor fill = low ? ui::Theme::withOpacity(ui::Theme::red(), 0.12) : Qt::transparent;
    m_sessionTime->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(ui::Theme::css(fg)));
    m_sessionIcon->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(ui::Theme::css(fg)));
    m_sessionBox->setStyleSheet(
        QStringLiteral("#headerSessionTimer { background: %1; border: 1px solid %2;"
                       " border-radius: 12px; }")
            .arg(ui::Theme::css(fill), ui::Theme::css(border)));
}

// Builds the avatar, name and role in a flat button whose accent is amber for a head manager and
// indigo otherwise, and records the wide and narrow widths that fitAccount chooses between.
QPushButton *DashboardHeader::buildAccountButton()
{
    const ui::AdminPalette &palette = m_params.palette;
    const QColor accent = session::UserRole::isHeadManager(m_params.role) ? ui::Theme::amber()
                                                                          : ui::Theme::indigo();
    auto *button = new QPushButton;
    button->setObjectName(QStringLiteral("headerAccount"));
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(48);
    button->setMaximumWidth(220);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none;"
                                         " border-radius: 12px; }"
                                         "QPushButton:hover { background: %1; }")
                              .arg(ui::Theme::css(ui::Theme::withOpacity(accent, 0.08))));
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(6);
    auto *avatar = textLabel(avatarLetter(m_params.displayName, m_params.role),
                             ui::Theme::bodyFont(14, QFont::Black), accent);
    avatar->setObjectName(QStringLiteral("headerAvatar"));
    avatar->setAlignment(Qt::AlignCenter);
    // A fixed side of 34 with the radius of 17 set below, half the side, so the avatar draws as a
    // circle.
    avatar->setFixedSize(34, 34);
    avatar->setStyleSheet(QStringLiteral("color: %1; background: %2; border: 1px solid %3;"
                                         " border-radius: 17px;")
                              .arg(accent.name(),
                                   ui::Theme::css(ui::Theme::withOpacity(accent, 0.15)),
                                   ui::Theme::css(ui::Theme::withOpacity(accent, 0.4))));
    row->addWidget(avatar);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    // One line, cut with an ellipsis: at most 130 wide, less where the header is narrow.
    auto *name = new ui::ElidedLabel(m_params.displayName, 40);
    name->setFont(ui::Theme::bodyFont(13, QFont::Bold));
    name->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                            .arg(ui::Theme::css(palette.textPrimary)));
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    name->setObjectName(QStringLiteral("headerDisplayName"));
    name->setMaximumWidth(130);
    // The role is shown upper-cased in the accent colour; both labels are elided, so long values
    // shorten rather than widen the button.
    auto *role = new ui::ElidedLabel(ui::TurkishText::toUpper(m_params.role), 40);
    role->setFont(ui::Theme::bodyFont(9, QFont::Black, 1.2));
    role->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(ui::Theme::css(accent)));
    role->setAttribute(Qt::WA_TransparentForMouseEvents);
    role->setObjectName(QStringLiteral("headerRole"));
    names->addWidget(name);
    names->addWidget(role);
    row->addLayout(names);
    row->addWidget(iconLabel(QStringLiteral("keyboard_arrow_down"), palette.textTertiary, 18));
    // A push button does not size itself after a layout of its own.
    m_accountWide = qMin(220, row->sizeHint().width());
    // The wide width is capped at 220, the button's maximum width; the narrow one is the row's
    // minimum, with name and role at their shortest cut. The button starts narrow until fitAccount
    // finds room.
    m_accountNarrow = row->minimumSize().width();
    button->setMinimumWidth(m_accountNarrow);
    connect(button, &QPushButton::clicked, this, &DashboardHeader::openAccountMenu);
    return button;
}

// Made fresh on each press, parented to the header and deleted when it closes. Entries carry a
// data string, and one handler on the menu's triggered signal maps it to onProfile or onLogout,
// read from m_params at that moment; an empty callback does nothing.
QMenu *DashboardHeader::buildAccountMenu()
{
    const ui::AdminPalette &palette = m_params.palette;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("accountMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QStringLiteral("QMenu { background: %1; border: 1px solid %2;"
                                       " border-radius: 12px; padding: 6px; }"
                                       "QMenu::item { padding: 10px 18px; border-radius: 8px;"
                                       " color: %3; }"
                                       "QMenu::item:selected { background: %4; }")
                            .arg(ui::Theme::css(palette.surface), ui::Theme::css(palette.border),
                                 ui::Theme::css(palette.textPrimary),
                                 ui::Theme::css(ui::Theme::withOpacity(ui::Theme::indigo(), 0.15))));
    QAction *profile = menu->addAction(ui::MaterialIcon::icon(QStringLiteral("manage_accounts"),
                                                              palette.textSecondary, 18),
                                       QStringLiteral("Profil Ayarları"));
    profile->setData(QStringLiteral("profile"));
    // A red entry: a widget action, since a menu style sheet colours every item alike.
    auto *logout = new QWidgetAction(menu);
    auto *logoutButton = new QPushButton(QStringLiteral("Güvenli Çıkış"));
    logoutButton->setObjectName(QStringLiteral("accountMenuLogout"));
    logoutButton->setIcon(ui::MaterialIcon::icon(QStringLiteral("logout"), ui::Theme::red(), 18));
    logoutButton->setCursor(Qt::PointingHandCursor);
    logoutButton->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; padding: 10px 18px;"
                       " border: none; border-radius: 8px;"
                       " text-align: left; background: transparent; }"
                       "QPushButton:hover { background: %2; }")
            .arg(ui::Theme::red().name(),
                 ui::Theme::css(ui::Theme::withOpacity(ui::Theme::red(), 0.12))));
    logout->setDefaultWidget(logoutButton);
    // The menu is closed first; delete-on-close defers the deletion, so the menu and its triggered
    // handler are still there when trigger() fires and reaches onLogout.
    connect(logoutButton, &QPushButton::clicked, logout, [logout, menu] {
        menu->close();
        logout->trigger();
    });
    logout->setData(QStringLiteral("logout"));
    menu->addAction(logout);
    connect(menu, &QMenu::triggered, this, [this](QAction *action) {
        const QString value = action->data().toString();
        if (value == QLatin1String("profile") && m_params.onProfile)
            m_params.onProfile();
        else if (value == QLatin1String("logout") && m_params.onLogout)
            m_params.onLogout();
    });
    return menu;
}

void DashboardHeader::openAccountMenu()
{
    QMenu *menu = buildAccountMenu();
    // Opens 50 pixels below the account button's top-left corner, just under the 48-pixel-high
    // button.
    menu->popup(m_account->mapToGlobal(QPoint(0, 50)));
}

} // namespace veltora::dashboard
