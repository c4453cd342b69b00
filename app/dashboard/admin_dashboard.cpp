/*
 * Runs the staff panel in a stacked layout: a progress ring until the signed-in user's profile
 * arrives, then either the module frame (sidebar, header, statistics bar, content card) or an
 * access-denied view when no module is permitted. Each profile snapshot sets role, display name
 * and permissions through onProfile, and rebuild() then reconciles the visible modules, the
 * selection and every part of the frame. Module screens come from a process-wide registry of
 * factories keyed by module title, and updateContent builds a new screen only when a key made from
 * selection, role and permissions changes. DashboardCounts feeds the bell, statistics bar and
 * notification centre, and the start checks run once after the first show.
 */
#include "app/dashboard/admin_dashboard.h"

#include "app/services/backends.h"
#include "app/services/user_profile_store.h"

#include "app/dashboard/access_denied_view.h"
#include "app/dashboard/admin_sidebar.h"
#include "app/dashboard/dashboard_counts.h"
#include "app/dashboard/dashboard_header.h"
#include "app/dashboard/guncelleme_dialog.h"
#include "app/dashboard/notification_centre.h"
#include "app/dashboard/panel_module.h"
#include "app/dashboard/profile_settings_dialog.h"
#include "app/dashboard/quick_notes_dialog.h"
#include "app/dashboard/quick_search_dialog.h"
#include "app/dashboard/quick_stats_bar.h"
#include "app/dashboard/staff_notification_store.h"
#include "app/dashboard/viewer_aware_screen.h"
#include "app/dashboard/work_calendar_dialog.h"
#include "app/ui/progress_ring.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include "app/session/sign_out.h"
#include "app/session/user_profile.h"
#include "platform/auth/auth.h"
#include "platform/firestore/firestore.h"
#include "platform/settings/app_identity.h"

#include "app/session/user_role.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QStackedLayout>
#include <QTimer>
#include <QVariantAnimation>

namespace veltora::dashboard {

using firestore::DocumentSnapshot;
using firestore::FirestoreException;

namespace {

// Function-local statics give one registry for the whole process, created on first use, so screens
// can be registered before any dashboard exists.
QHash<QString, AdminDashboard::ScreenFactory> &screens()
{
    static QHash<QString, AdminDashboard::ScreenFactory> registry;
    return registry;
}

// Stays empty until set; startChecks skips an empty check.
AdminDashboard::StartCheck &versionCheck()
{
    static AdminDashboard::StartCheck check;
    return check;
}

AdminDashboard::StartCheck &mustChangePasswordCheck()
{
    static AdminDashboard::StartCheck check;
    return check;
}

/// The screens that take the viewer's role, and the guide, which also takes the map.
bool takesRole(const QString &title)
{
    static const QStringList titles = {
        PanelModule::kUsers,     PanelModule::kAdmins,    PanelModule::kTasks,
        PanelModule::kQuestions, PanelModule::kStaffChat, PanelModule::kGuide,
    };
    return titles.contains(title);
}

} // namespace

// Registering a title again replaces its factory; a screen already built stays until its key
// changes.
void AdminDashboard::registerScreen(const QString &title, ScreenFactory factory)
{
    screens().insert(title, std::move(factory));
}

void AdminDashboard::unregisterScreen(const QString &title)
{
    screens().remove(title);
}

void AdminDashboard::setVersionCheck(StartCheck check)
{
    versionCheck() = std::move(check);
}

void AdminDashboard::setMustChangePasswordCheck(StartCheck check)
{
    mustChangePasswordCheck() = std::move(check);
}

// Reserved modules are for head managers alone, whatever the permission map says; any other module
// is open to a head manager and otherwise needs an entry set to true, a missing title counting as
// false.
bool AdminDashboard::hasPermission(const QString &title, const QString &role,
                                   const QMap<QString, bool> &permissions)
{
    if (PanelModule::isReserved(title))
        return session::UserRole::isHeadManager(role);
    if (session::UserRole::isHeadManager(role))
        return true;
    return permissions.value(title, false);
}

QStringList AdminDashboard::visibleModules(const QString &role,
                                           const QMap<QString, bool> &permissions)
{
    QStringList visible;
    // The result keeps the order of PanelModule::all(), which the sidebar positions depend on.
    for (const PanelModule &m : PanelModule::all()) {
        if (hasPermission(m.title, role, permissions))
            visible << m.title;
    }
    return visible;
}

AdminDashboard::AdminDashboard(QWidget *parent)
    : QWidget(parent)
    , m_db(firestore::Firestore::instance())
{
    setObjectName(QStringLiteral("AdminDashboard"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    // The ring is the stack's first page and is what rebuild() shows while the view is Loading.
    m_progress = new ui::ProgressRing(adminPalette().windowBackground, ui::Theme::indigo());
    m_stack->addWidget(m_progress);

    const std::optional<auth::AuthUser> user = services::Backends::currentUser();
    if (user) {
        m_uid = user->uid;
        m_email = user->email;
    }
    m_counts = new DashboardCounts(m_uid, this);
    // Count changes refresh only the header and statistics, and only while the frame is shown; the
    // content screen is left untouched.
    connect(m_counts, &DashboardCounts::changed, this, [this] {
        if (m_view != View::Frame)
            return;
        updateHeader();
        updateStats();
        emit rebuilt();
    });

    if (!user || !m_db) {
        // No account: as if a snapshot without data had arrived.
        onProfile(std::nullopt);
        return;
    }
    // Every snapshot, including later edits to the profile, runs onProfile; a missing document or
    // a listener error counts as an empty profile, so a failure still moves the view off the ring.
    m_profileListener = services::UserProfileStore::listen(
        this, m_uid,
        [this](const DocumentSnapshot &snapshot) {
            onProfile(snapshot.exists() ? std::optional(snapshot.data()) : std::nullopt);
        },
        [this](const FirestoreException &e) {
            qWarning().noquote() << "⚠️ Profil dinlenemedi:" << e.text();
            onProfile(std::nullopt);
        });
    rebuild();
}

AdminDashboard::~AdminDashboard()
{
    // The listener's callbacks capture this, so it is removed before the members are destroyed.
    m_profileListener.remove();
}

QString AdminDashboard::version() const
{
    return QString::fromLatin1(settings::kPanelVersion);
}

StaffContext AdminDashboard::staffContext() const
{
    // The account's name is read each time: it may be renamed while the dashboard lives.
    const std::optional<auth::AuthUser> user = services::Backends::currentUser();
    // The account name is used only while the signed-in account is still the one this dashboard
    // was built for; otherwise it is empty.
    const QString accountName = user && user->uid == m_uid ? user->displayName : QString();
    return StaffContext{m_uid, m_email, m_displayName, m_role, accountName};
}

bool AdminDashboard::hasPermission(const QString &title) const
{
    return hasPermission(title, m_role, m_permissions);
}

QStringList AdminDashboard::visibleModules() const
{
    return visibleModules(m_role, m_permissions);
}

// An unknown title is ignored; a known but forbidden one is stored, and rebuild() then moves the
// selection to the first visible module.
void AdminDashboard::selectModule(const QString &title)
{
    const int index = PanelModule::indexOf(title);
    if (index < 0)
        return;
    m_selected = index;
    rebuild();
}

void AdminDashboard::setDark(bool dark)
{
    // Skipping an unchanged value avoids a needless full rebuild.
    if (m_dark == dark)
        return;
    m_dark = dark;
    rebuild();
}

void AdminDashboard::onProfile(const std::optional<firestore::Map> &data)
{
    // An absent profile becomes an empty map, so role, name and permissions still take
    // UserProfile's defaults.
    const session::UserProfile profile(data.value_or(firestore::Map()));
    const std::optional<auth::AuthUser> user = services::Backends::currentUser();
    m_role = profile.role();
    m_displayName = profile.displayName(user.value_or(auth::AuthUser()));
    m_permissions = profile.permissions();
    // Leaving Loading here is what lets rebuild() move off the progress ring.
    m_view = View::Frame;
    rebuild();
}

void AdminDashboard::rebuild()
{
    const ui::AdminPalette pal = adminPalette();
    if (m_view == View::Loading) {
        m_stack->setCurrentWidget(m_progress);
        return;
    }
    const QStringList visible = visibleModules();
    // With no visible module the whole panel is replaced by a denied view named "Panel", and user
    // counting is switched off.
    if (visible.isEmpty()) {
        m_view = View::AccessDenied;
        // A fresh denied view is made on every rebuild in this state so it carries the current
        // palette; the old one is taken off the stack and its deletion deferred to the event loop.
        if (m_denied) {
            m_stack->removeWidget(m_denied);
            m_denied->deleteLater();
        }
        m_denied = new AccessDeniedView(QStringLiteral("Panel"), pal, [this] { logout(); });
        m_stack->addWidget(m_denied);
        m_stack->setCurrentWidget(m_denied);
        // The frame is only hidden, so a later profile that grants modules reuses it.
        if (m_frame)
            m_frame->hide();
        m_counts->setCountUsers(false);
        emit rebuilt();
        return;
    }
    m_view = View::Frame;
    if (m_denied) {
        m_stack->removeWidget(m_denied);
        m_denied->deleteLater();
        m_denied = nullptr;
    }
    // value() rather than at() keeps an out-of-range index from failing; a selection whose module
    // is no longer visible, say after its permission was revoked, falls back to the first visible
    // module.
    const QString selectedTitle = PanelModule::all().value(m_selected).title;
    if (!visible.contains(selectedTitle))
        m_selected = PanelModule::indexOf(visible.first());

    // The frame is built once, on the first rebuild that has a visible module, and reused
    // afterwards.
    if (!m_frame)
        buildFrame();
    m_stack->setCurrentWidget(m_frame);
    m_frame->show();

    // Restyled on every rebuild so a theme switch reaches the frame's backgrounds.
    m_frame->setStyleSheet(
        QStringLiteral("#dashboardFrame { background: %1; }"
                       "#dashboardMain { background: %2; }"
                       "#dashboardContentCard { background: %3; border: 1px solid %4;"
                       " border-radius: 24px; }")
            .arg(ui::Theme::css(pal.windowBackground), ui::Theme::css(pal.mainColumn),
                 ui::Theme::css(pal.cardBackground), ui::Theme::css(pal.border)));

    // Entries are the visible modules in order, so a sidebar position maps back to a title through
    // visibleModules().
    AdminSidebar::Params side;
    for (const QString &title : visible) {
        const int index = PanelModule::indexOf(title);
        side.entries << AdminSidebar::Entry{PanelModule::sidebarLabel(index, m_role),
                                            PanelModule::all().at(index).icon};
    }
    side.selectedIndex = visible.indexOf(PanelModule::all().at(m_selected).title);
    // The title is looked up again at click time, since permissions may have changed after the
    // entries were built; an out-of-range position is ignored.
    side.onSelected = [this](int position) {
        const QStringList titles = visibleModules();
        if (position >= 0 && position < titles.size())
            selectModule(titles.at(position));
    };
    side.palette = pal;
    side.displayName = m_displayName;
    side.onLogout = [this] {
        logout();
    };
    m_sidebar->update(side);

    // Users are counted only for head managers.
    m_counts->setHeadManager(session::UserRole::isHeadManager(m_role));
    m_counts->setCountUsers(session::UserRole::isHeadManager(m_role));
    updateHeader();
    updateStats();
    updateContent();
    emit rebuilt();
}

void AdminDashboard::buildFrame()
{
    m_frame = new QWidget;
    m_frame->setObjectName(QStringLiteral("dashboardFrame"));
    m_frame->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(m_frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sidebar = new AdminSidebar(AdminSidebar::Params{});
    row->addWidget(m_sidebar);

    m_mainColumn = new QWidget;
    m_mainColumn->setObjectName(QStringLiteral("dashboardMain"));
    m_mainColumn->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(m_mainColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new DashboardHeader(DashboardHeader::Params{});
    column->addWidget(m_header);
    m_stats = new QuickStatsBar(QuickStatsBar::Params{});
    column->addWidget(m_stats);
    m_contentCard = new QWidget;
    m_contentCard->setObjectName(QStringLiteral("dashboardContentCard"));
    m_contentCard->setAttribute(Qt::WA_StyledBackground);
    m_contentLayout = new QVBoxLayout(m_contentCard);
    m_contentLayout->setContentsMargins(1, 1, 1, 1);
    auto *cardHolder = new QVBoxLayout;
    cardHolder->setContentsMargins(24, 16, 24, 24);
    cardHolder->addWidget(m_contentCard);
    column->addLayout(cardHolder, 1);
    row->addWidget(m_mainColumn, 1);
    m_stack->addWidget(m_frame);
}

void AdminDashboard::updateHeader()
{
    DashboardHeader::Params params;
    // The header falls back to "Dashboard" when the selection is out of range or not permitted.
    const bool known = m_selected >= 0 && m_selected < PanelModule::all().size();
    params.pageTitle = known && hasPermission(PanelModule::all().at(m_selected).title)
                           ? PanelModule::pageTitle(m_selected, m_role)
                           : QStringLiteral("Dashboard");
    params.role = m_role;
    params.displayName = m_displayName;
    params.version = version();
    params.palette = adminPalette();
    params.onQuickSearch = [this] {
        showQuickSearch(visibleModules());
    };
    params.onToggleTheme = [this] {
        setDark(!m_dark);
    };
    params.onWorkCalendar = [this] {
        showWorkCalendar();
    };
    params.onQuickNotes = [this] {
        showQuickNotes();
    };
    params.onChangelog = [this] {
        showChangelog();
    };
    params.onBell = [this] {
        onBell();
    };
    params.onProfile = [this] {
        showProfileSettings();
    };
    params.onLogout = [this] {
        logout();
    };
    // The header's row is made again only when something it shows changed.
    const QString key = QStringList{params.pageTitle, params.role, params.displayName,
                                    m_dark ? QStringLiteral("d") : QStringLiteral("l")}
                            .join(QChar(0x1F));
    // The key lives in a dynamic property on the header; the callbacks capture only this, so
    // skipping update() loses nothing. The 0x1F separator keeps title "ab" with role "c" apart
    // from title "a" with role "bc".
    if (m_header->property("key").toString() != key) {
        m_header->setProperty("key", key);
        m_header->update(params);
    }
    // The bell count is set on every call, outside the key check, and is 0 when no one is signed
    // in.
    m_header->setBellCount(m_uid.isEmpty() ? 0 : m_counts->bellCount());
}

void AdminDashboard::updateStats()
{
    QuickStatsBar::Params params;
    params.signedIn = !m_uid.isEmpty();
    params.headManager = session::UserRole::isHeadManager(m_role);
    params.userCount = m_counts->userCount();
    // The chip figures are list sizes read from DashboardCounts at this moment.
    params.pendingTasks = int(m_counts->pendingTasks().size());
    params.unreadManagerNotifications = int(m_counts->managerNotifications().size());
    params.version = version();
    params.palette = adminPalette();
    // Without the permission the callback stays unset.
    if (hasPermission(PanelModule::kUsers))
        params.onUsers = [this] {
            selectModule(PanelModule::kUsers);
        };
    if (hasPermission(PanelModule::kTasks))
        params.onTasks = [this] {
            selectModule(PanelModule::kTasks);
        };
    params.onNotifications = [this] {
        onUnreadChip();
    };
    m_stats->update(params);
}

void AdminDashboard::updateContent()
{
    // The key decides whether the current screen can stay: the module index, plus the role for
    // screens in takesRole(), plus the permission titles for the guide. E.g. the guide at index 7
    // with role r and permissions a and b gives "7␟r␟a␟b"; only titles enter it, so flipping a
    // value alone keeps the guide's key.
    const QString title = PanelModule::all().at(m_selected).title;
    QString key = QString::number(m_selected);
    if (takesRole(title))
        key += QChar(0x1F) + m_role;
    if (title == PanelModule::kGuide) {
        for (auto it = m_permissions.cbegin(); it != m_permissions.cend(); ++it)
            key += QChar(0x1F) + it.key();
    }
    if (m_screen && key == m_screenKey) {
        // The stand-in text follows the palette; module screens keep their own look.
        if (m_screen->objectName() == QLatin1String("missingScreen"))
            styleMissingScreen(m_screen);
        return;
    }
    // The module stays selected and the role or the permissions changed: a screen that
    // can follow them keeps its state and hears the new values.
    auto *aware = dynamic_cast<ViewerAwareScreen *>(m_screen.data());
    // Only the same module, still permitted, is handed the new values; otherwise a fresh screen or
    // a denied view replaces it.
    if (aware && m_screenIndex == m_selected && hasPermission(title)) {
        m_screenKey = key;
        aware->viewerChanged(m_role, m_permissions);
        return;
    }
    // A fade happens only between different modules while the dashboard is shown; rebuilding the
    // same module, or any switch while hidden, swaps the screen at once.
    const bool moduleChanged = m_screenIndex != m_selected;
    m_screenIndex = m_selected;
    m_screenKey = key;
    QWidget *previous = m_screen;
    QWidget *next = buildBody(m_role, m_selected);
    m_screen = next;
    // The new screen joins the card before the old one leaves, so the card is never empty.
    m_contentLayout->addWidget(next);
    if (previous && moduleChanged && isVisible()) {
        crossFade(previous, next);
    } else if (previous) {
        m_contentLayout->removeWidget(previous);
        delete previous;
    }
}

QWidget *AdminDashboard::buildBody(const QString &role, int position)
{
    // The role is taken as a parameter and also written into args.staff, so the screen sees one
    // role throughout.
    const QString title = PanelModule::all().at(position).title;
    if (!hasPermission(title, role, m_permissions))
        return new AccessDeniedView(title, adminPalette(), [this] { logout(); });
    const ScreenFactory factory = screens().value(title);
    if (factory) {
        ScreenArgs args;
        args.title = title;
        args.viewerRole = role;
        args.permissions = m_permissions;
        args.staff = staffContext();
        args.staff.role = role;
        // The callback may outlive the dashboard inside the screen; the guarded pointer turns a
        // late call into nothing.
        QPointer<AdminDashboard> self(this);
        args.onModuleSelected = [self](const QString &t) {
            if (self)
                self->selectModule(t);
        };
        // A factory returning null falls through to the missing-page label, as an unregistered
        // title does.
        if (QWidget *screen = factory(args))
            return screen;
    }
    auto *missing = new QLabel(QStringLiteral("Sayfa Bulunamadı: ") + title);
    missing->setObjectName(QStringLiteral("missingScreen"));
    missing->setTextFormat(Qt::PlainText);
    missing->setAlignment(Qt::AlignCenter);
    missing->setFont(ui::Theme::bodyFont(15, QFont::DemiBold));
    styleMissingScreen(missing);
    return missing;
}

void AdminDashboard::styleMissingScreen(QWidget *label) const
{
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                             .arg(ui::Theme::css(adminPalette().textSecondary)));
}

void AdminDashboard::crossFade(QWidget *previous, QWidget *next)
{
    // The old screen goes at once (it releases its queries and timers); a picture of
    // it fades out over the new one, which fades in.
    auto *ghost = new QLabel(m_contentCard);
    ghost->setObjectName(QStringLiteral("crossFadeGhost"));
    // The picture is grabbed before the old screen is deleted and placed at its geometry, so it
    // covers the same spot in the card.
    ghost->setPixmap(previous->grab());
    ghost->setGeometry(previous->geometry());
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_contentLayout->removeWidget(previous);
    delete previous;
    auto *ghostEffect = new QGraphicsOpacityEffect(ghost);
    ghost->setGraphicsEffect(ghostEffect);
    ghost->show();
    // Raised above the new screen so the picture fades out on top of it.
    ghost->raise();
    auto *nextEffect = new QGraphicsOpacityEffect(next);
    nextEffect->setOpacity(0);
    next->setGraphicsEffect(nextEffect);

    // Parented to the ghost so it is freed with it; the value runs from 0 to 1 over kCrossFadeMs,
    // the ghost's opacity falling as the new screen's rises.
    auto *fade = new QVariantAnimation(ghost);
    fade->setDuration(kCrossFadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // Another switch may delete the new screen during the fade, so it is reached through a guarded
    // pointer and its effect is looked up again at each step.
    QPointer<QWidget> target(next);
    connect(fade, &QVariantAnimation::valueChanged, ghost, [ghostEffect, target](const QVariant &v) {
        ghostEffect->setOpacity(1.0 - v.toReal());
        if (target) {
            if (auto *e = qobject_cast<QGraphicsOpacityEffect *>(target->graphicsEffect()))
                e->setOpacity(v.toReal());
        }
    });
    connect(fade, &QVariantAnimation::finished, ghost, [ghost, target] {
        // Removing the effect at the end returns the screen to normal painting.
        if (target)
            target->setGraphicsEffect(nullptr);
        ghost->hide();
        ghost->deleteLater();
    });
    fade->start();
}

void AdminDashboard::logout()
{
    // The steps run to their end on their own; the root view then removes this view.
    session::SignOut::run();
}

void AdminDashboard::onBell()
{
    // With a bell count of zero only a four-second success message is shown, no notification
    // centre.
    if (m_counts->bellCount() == 0) {
        ui::TransientMessageBar::show(this, QStringLiteral("Şu an yeni bir bildirim bulunmuyor. ✅"),
                                      ui::TransientMessageBar::Kind::Success, 4000);
        return;
    }
    showNotificationCenter(m_counts->pendingTasks(), m_counts->managerNotifications(),
                           m_counts->staffNotifications());
}

// Reads the pending tasks afresh instead of using the counted list, and opens the centre with no
// staff notifications.
void AdminDashboard::onUnreadChip()
{
    if (!m_db || m_uid.isEmpty())
        return;
    // The coroutine gets a guarded pointer and its own copy of the uid, since it resumes after
    // this method has returned.
    auto task = [](QPointer<AdminDashboard> self, QString uid) -> QCoro::Task<void> {
        QList<DocumentSnapshot> tasks;
        try {
            auto read = StaffNotificationStore::readPendingTasks(uid);
            tasks = co_await read;
        } catch (const FirestoreException &e) {
            qWarning().noquote() << "⚠️ Görevler okunamadı:" << e.text();
            co_return;
        }
        // Only if the statistics bar is still shown.
        if (!self || self->m_view != View::Frame)
            co_return;
        self->showNotificationCenter(tasks, self->m_counts->managerNotifications(), {});
    };
    // The returned task is not awaited; the coroutine carries on as the read completes.
    task(QPointer<AdminDashboard>(this), m_uid);
}

void AdminDashboard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The checks run once per dashboard, on the first show only.
    if (m_checksStarted)
        return;
    m_checksStarted = true;
    // After the first frame has been drawn.
    QTimer::singleShot(0, this, &AdminDashboard::startChecks);
}

// Run in order: version check, password check, then the update notes dialog; an empty check is
// skipped.
void AdminDashboard::startChecks()
{
    if (const StartCheck &check = versionCheck())
        check(this);
    if (const StartCheck &check = mustChangePasswordCheck())
        check(this);
    GuncellemeDialog::checkAndShowOnce(this);
}

void AdminDashboard::showNotificationCenter(const QList<DocumentSnapshot> &tasks,
                                            const QList<DocumentSnapshot> &managerNotifications,
                                            const QList<DocumentSnapshot> &staffNotifications)
{
    NotificationCentre::open(this, tasks, managerNotifications, staffNotifications);
}

void AdminDashboard::showQuickNotes()
{
    QuickNotesDialog::open(this);
}

void AdminDashboard::showWorkCalendar()
{
    WorkCalendarDialog::open(this);
}

void AdminDashboard::showProfileSettings()
{
    ProfileSettingsDialog::open(this);
}

void AdminDashboard::showQuickSearch(const QStringList &candidates)
{
    QuickSearchDialog::open(this, candidates);
}

void AdminDashboard::showChangelog()
{
    GuncellemeDialog::show(this);
}

} // namespace veltora::dashboard
