#pragma once

#include "app/dashboard/staff_context.h"
#include "app/ui/admin_palette.h"

#include "platform/firestore/document_snapshot.h"
#include "platform/firestore/listener_registration.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QStackedLayout;
class QVBoxLayout;

namespace veltora::firestore {
class Firestore;
}

namespace veltora::dashboard {

class AdminSidebar;
class DashboardCounts;
class DashboardHeader;
class QuickStatsBar;

/// The panel's main view once a staff member is signed in: the module table with its
/// permission rule, the sidebar, header, statistics bar and the content card with the
/// selected module's screen. It follows the signed-in account's profile document and
/// carries the dialogs the header opens.
class AdminDashboard : public QWidget
{
    Q_OBJECT

public:
    /// What a module screen is built with.
    struct ScreenArgs
    {
        QString title;
        QString viewerRole;
        QMap<QString, bool> permissions;
        std::function<void(const QString &)> onModuleSelected;
        /// The signed-in staff member.
        StaffContext staff;
    };
    using ScreenFactory = std::function<QWidget *(const ScreenArgs &)>;
    /// A check started once after the first frame; it may open a dialog at any time.
    using StartCheck = std::function<void(AdminDashboard *)>;

    enum class View { Loading, AccessDenied, Frame };

    static constexpr int kCrossFadeMs = 220;

    /// Module screens register here under their titles; a title without a screen shows
    /// "Sayfa Bulunamadı: " and the title.
    static void registerScreen(const QString &title, ScreenFactory factory);
    static void unregisterScreen(const QString &title);
    /// The update check and the forced-password check belong to their own features,
    /// which install them here; until then nothing runs in their place.
    static void setVersionCheck(StartCheck check);
    static void setMustChangePasswordCheck(StartCheck check);

    /// The permission rule: the two reserved titles only for "yonetici"; every other
    /// title for "yonetici", else only when the map holds `true` for it.
    static bool hasPermission(const QString &title, const QString &role,
                              const QMap<QString, bool> &permissions);
    /// The titles of the table the role may open, in table order.
    static QStringList visibleModules(const QString &role, const QMap<QString, bool> &permissions);

    explicit AdminDashboard(QWidget *parent = nullptr);
    ~AdminDashboard() override;

    bool hasPermission(const QString &title) const;
    QStringList visibleModules() const;
    /// Selects a module by its title; an unknown title changes nothing, and a module
    /// the staff member may not open gives way to the first one that may.
    void selectModule(const QString &title);

    View view() const { return m_view; }
    int selectedIndex() const { return m_selected; }
    QString role() const { return m_role; }
    QString displayName() const { return m_displayName; }
    QMap<QString, bool> permissions() const { return m_permissions; }
    bool isDark() const { return m_dark; }
    void setDark(bool dark);
    ui::AdminPalette adminPalette() const { return ui::AdminPalette::of(m_dark); }
    QString version() const;
    QString uid() const { return m_uid; }
    /// The signed-in staff member as the screens get it.
    StaffContext staffContext() const;

    AdminSidebar *sidebar() const { return m_sidebar; }
    DashboardHeader *header() const { return m_header; }
    QuickStatsBar *statsBar() const { return m_stats; }
    DashboardCounts *counts() const { return m_counts; }
    /// The content card's current screen.
    QWidget *contentScreen() const { return m_screen; }
    /// The view shown instead of the frame when no module may be opened.
    QWidget *accessDeniedView() const { return m_denied; }

    /// Performs the sign-out steps.
    void logout();

    void showNotificationCenter(const QList<firestore::DocumentSnapshot> &tasks,
                                const QList<firestore::DocumentSnapshot> &managerNotifications,
                                const QList<firestore::DocumentSnapshot> &staffNotifications = {});
    void showQuickNotes();
    void showWorkCalendar();
    void showProfileSettings();
    void showQuickSearch(const QStringList &candidates);
    void showChangelog();

signals:
    /// After every redraw of the frame (selection, palette, profile or counts).
    void rebuilt();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onProfile(const std::optional<firestore::Map> &data);
    void rebuild();
    void buildFrame();
    void updateHeader();
    void updateStats();
    void updateContent();
    QWidget *buildBody(const QString &role, int position);
    void styleMissingScreen(QWidget *label) const;
    void crossFade(QWidget *previous, QWidget *next);
    void onBell();
    void onUnreadChip();
    void startChecks();

    QPointer<firestore::Firestore> m_db;
    QString m_uid;
    firestore::ListenerRegistration m_profileListener;

    View m_view = View::Loading;
    int m_selected = 0;
    bool m_dark = true;
    QString m_role;
    QString m_displayName;
    QString m_email;
    QMap<QString, bool> m_permissions;
    bool m_checksStarted = false;

    QStackedLayout *m_stack = nullptr;
    QWidget *m_progress = nullptr;
    QWidget *m_denied = nullptr;
    QWidget *m_frame = nullptr;
    QWidget *m_mainColumn = nullptr;
    QWidget *m_contentCard = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    AdminSidebar *m_sidebar = nullptr;
    DashboardHeader *m_header = nullptr;
    QuickStatsBar *m_stats = nullptr;
    DashboardCounts *m_counts = nullptr;
    QPointer<QWidget> m_screen;
    QString m_screenKey;
    int m_screenIndex = -1;
};

} // namespace veltora::dashboard
