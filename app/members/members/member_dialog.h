#pragma once

#include "app/members/members/member_snapshot.h"
#include "app/ui/modal_sheet.h"

#include <QCoroTask>
#include <QMap>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace veltora::ui {
class AdminTabBar;
class AdminStatCard;
} // namespace veltora::ui

namespace veltora::members {

/// The member dialog: the member's figures, premium state, pomodoro records and lessons
/// on three tabs, and the staff's controls. The reward and role buttons close it and ask
/// for their own dialog; the ban toggle writes at once and closes it once written.
class MemberDialog : public ui::ModalSheet
{
    Q_OBJECT

public:
    enum class Action { Points, Gamification, Cosmetics, Premium, Role };

    /// `headManager`: whether "Premium Ver" is offered.
    MemberDialog(QWidget *anchor, const MemberSnapshot &member, bool headManager);

    const MemberSnapshot &member() const { return m_member; }
    ui::AdminTabBar *tabBar() const { return m_tabs; }
    int currentTab() const;
    void setCurrentTab(int index);
    /// The control button with this label (as given, before upper-casing), or null.
    QPushButton *actionButton(const QString &label) const;
    QPushButton *banButton() const { return m_ban; }
    /// The figure tile of a label ("SEVİYE / XP", ...), or null.
    ui::AdminStatCard *figure(const QString &label) const;
    /// The texts shown on a tab, top to bottom (for checks and screenshots).
    QStringList premiumTexts() const;
    QStringList pomodoroTexts() const;
    QStringList lessonTexts() const;
    QString identityText() const;
    QString errorText() const;

signals:
    void actionChosen(veltora::members::MemberDialog::Action action);

private:
    QWidget *buildSummary(bool headManager);
    QWidget *buildPomodoros();
    QWidget *buildLessons();
    QWidget *scrolled(QWidget *content);
    void addAction(class QGridLayout *grid, const QString &label, const QColor &colour,
                   const std::function<void()> &onClick);
    QCoro::Task<void> toggleBan();

    MemberSnapshot m_member;
    ui::AdminTabBar *m_tabs = nullptr;
    QStackedWidget *m_pages = nullptr;
    QMap<QString, QPushButton *> m_actions;
    QMap<QString, ui::AdminStatCard *> m_figures;
    QPushButton *m_ban = nullptr;
    QLabel *m_error = nullptr;
    QList<QLabel *> m_identity;
    QList<QLabel *> m_premium;
    QStringList m_pomodoros;
    QList<QLabel *> m_lessons;
};

} // namespace veltora::members
