#pragma once

#include "modal_sheet.h"

#include "document_snapshot.h"

#include <QPointer>

#include <functional>

namespace veltora {

class AdminDashboard;

/// "BİLDİRİM MERKEZİ": the pending tasks, unread staff notifications and unread
/// manager notifications of the signed-in staff member, as they stood when it was
/// opened. A row leads to its module; the mark-all button marks every listed
/// notification read, one write after another.
class NotificationCentre : public ModalSheet
{
    Q_OBJECT

public:
    static constexpr int kContentWidth = 520;

    static NotificationCentre *open(AdminDashboard *dashboard,
                                    const QList<firestore::DocumentSnapshot> &tasks,
                                    const QList<firestore::DocumentSnapshot> &managerNotifications,
                                    const QList<firestore::DocumentSnapshot> &staffNotifications
                                    = {});

    /// The module a staff notification's type leads to, or none.
    static QString moduleForType(const QString &type);
    /// The time label of a row: "Az önce" for any time value, else nothing.
    static QString timeLabel(const firestore::Value &time, bool present);

    /// Marks every listed notification read, in list order, and closes on success.
    void markAllRead();

private:
    NotificationCentre(AdminDashboard *dashboard,
                       const QList<firestore::DocumentSnapshot> &tasks,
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

} // namespace veltora
