#pragma once

#include "app/staff/staff_dialog.h"

class QPushButton;
class QStackedWidget;

namespace veltora {
class CardListView;
class LiveListModel;
} // namespace veltora

namespace veltora::staff {

/// The sign-in audit log: the newest records first, each coloured by its kind. Until the
/// first result a progress view; with no record, or when the log cannot be read, a notice
/// over each staff account's last completed sign-in.
class AuditLogDialog : public StaffDialog
{
    Q_OBJECT

public:
    enum class Page { Loading, Log, Fallback };

    explicit AuditLogDialog(QWidget *anchor);

    Page page() const;
    LiveListModel *logModel() const { return m_logModel; }
    CardListView *logList() const { return m_logList; }
    CardListView *staffList() const { return m_staffList; }
    QPushButton *closeButton() const { return m_close; }

    static inline const QString kNotice = QStringLiteral(
        "Yeni log sistemi aktif edildi. Giriş yapıldıkça tüm hareketler "
        "buraya düşecektir. Mevcut adminlerin son aktiflik durumları:");

private:
    void updatePage();
    QWidget *buildFallback();

    QStackedWidget *m_pages = nullptr;
    LiveListModel *m_logModel = nullptr;
    LiveListModel *m_staffModel = nullptr;
    CardListView *m_logList = nullptr;
    CardListView *m_staffList = nullptr;
    QWidget *m_fallback = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace veltora::staff
