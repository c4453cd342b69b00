#pragma once

#include "app/ui/admin_palette.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace veltora::dashboard {

class NotificationBell;

/// The dashboard's header row: breadcrumb and page title, the tools (quick search,
/// theme, work calendar, quick notes, release notes), the idle countdown of an
/// `admin`, the notification bell and the account menu.
class DashboardHeader : public QWidget
{
    Q_OBJECT

public:
    struct Params
    {
        QString pageTitle;
        QString role;
        QString displayName;
        QString version;
        ui::AdminPalette palette = ui::AdminPalette::dark();
        std::function<void()> onQuickSearch;
        std::function<void()> onToggleTheme;
        std::function<void()> onWorkCalendar;
        std::function<void()> onQuickNotes;
        std::function<void()> onChangelog;
        std::function<void()> onBell;
        std::function<void()> onProfile;
        std::function<void()> onLogout;
    };

    explicit DashboardHeader(const Params &params, QWidget *parent = nullptr);

    /// Takes new values; the bell and its animation stay.
    void update(const Params &params);
    void setBellCount(int count);

    /// 600 reads "10:00", 599 "9:59", 5 "0:05".
    static QString formatSessionTime(int seconds);
    /// "DASHBOARD / " and the page title in language-neutral upper case.
    static QString breadcrumb(const QString &pageTitle);
    /// The avatar's letter: the first of the trimmed name, else of the role, else "A".
    static QString avatarLetter(const QString &displayName, const QString &role);

    NotificationBell *bell() const { return m_bell; }
    /// The idle countdown, or null for a head manager.
    QLabel *sessionTimeLabel() const { return m_sessionTime; }
    QToolButton *toolButton(const QString &objectName) const;
    QPushButton *changelogBadge() const { return m_changelog; }
    QPushButton *accountButton() const { return m_account; }
    /// The account menu as it opens (built on each press).
    QMenu *buildAccountMenu();
    QString pageTitle() const { return m_params.pageTitle; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void showSessionTime(int seconds);
    QToolButton *headerIconButton(const QString &name, const QString &icon,
                                  std::function<void()> action, const QString &tooltip,
                                  bool highlight = false);
    QPushButton *headerChangelogBadge();
    QWidget *buildSessionTimer();
    QPushButton *buildAccountButton();
    void openAccountMenu();

    Params m_params;
    QWidget *m_row = nullptr;
    NotificationBell *m_bell = nullptr;
    QLabel *m_sessionTime = nullptr;
    QLabel *m_sessionIcon = nullptr;
    QWidget *m_sessionBox = nullptr;
    /// Whether the shown session time is styled as low; unset for a new timer.
    std::optional<bool> m_sessionLow;
    QPushButton *m_changelog = nullptr;
    QPushButton *m_account = nullptr;
    /// The account button's width with the whole name (up to its cap) and with the
    /// shortest cut name: the header gives it the first where it has room.
    void fitAccount();
    int m_accountWide = 0;
    int m_accountNarrow = 0;
};

} // namespace veltora::dashboard
