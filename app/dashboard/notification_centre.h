#pragma once

#include "app/ui/admin_palette.h"
#include "app/ui/modal_sheet.h"

#include "platform/firestore/document_snapshot.h"

#include <QPointer>

#include <functional>

namespace veltora::dashboard {

class AdminDashboard;

/// "BİLDİRİM MERKEZİ": the pending tasks, unread staff notifications and unread
/// manager notifications of the signed-in staff member, as they stood when it was
/// opened. A row leads to its module; the mark-all button marks every listed
/// notification read, one write after another.
class NotificationCentre : public ui::ModalSheet
{
    Q_OBJECT

public:
    static constexpr int kContentWidth = 520;

    static NotificationCentre *open(
        AdminDashboard *dashboard, const QList<firestore::DocumentSnapshot> &tasks,
        const QList<firestore::DocumentSnapshot> &managerNotifications,
        const QList<firestore::DocumentSnapshot> &staffNotifications = {});

    /// The module a staff notification's type leads to, or none.
    static QString moduleForType(const QString &type);
    /// The time label of a row: a stored moment's age as a relative Turkish time at
    /// `now`; nothing for an absent value or one that is not a moment.
    static QString timeLabel(const firestore::Value &time, const QDateTime &now);
    /// The colours of a row's body and time in `palette` (its title has the primary
    /// text colour).
    static QColor bodyColor(const ui::AdminPalette &palette);
    static QColor timeColor(const ui::AdminPalette &palette);

    /// Marks every listed notification read, in list order, and closes on success.
    void markAllRead();

signals:
    /// The mark-all sequence ended: every write was made, or one failed and the rest
    /// were left unread.
    void markAllEnded(bool allMarked);

private:
    NotificationCentre(AdminDashboard *dashboard, const QList<firestore::DocumentSnapshot> &tasks,
                       const QList<firestore::DocumentSnapshot> &managerNotifications,
                       const QList<firestore::DocumentSnapshot> &staffNotifications);
    QWidget *buildSectionHeader(const QString &label, const QString &icon, const QColor &color);
    QWidget *buildItem(const QString &title, const QString &body,
                       const firestore::DocumentSnapshot &doc, const QString &timeField,
                       const QColor &color, std::function<void()> onTap);
    void tapStaffNotification(const firestore::DocumentSnapshot &doc);
    void closeAndSelect(const QString &title);

    QPointer<AdminDashboard> m_dashboard;
    QList<firestore::DocumentSnapshot> m_managerNotes;
    QList<firestore::DocumentSnapshot> m_staffNotes;
};

} // namespace veltora::dashboard
