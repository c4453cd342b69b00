#pragma once

#include "app/staff/accounts/staff_dialog.h"

class QPushButton;
class QStackedWidget;

namespace veltora::ui {
class CardListView;
class LiveListModel;
} // namespace veltora::ui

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
    ui::LiveListModel *logModel() const { return m_logModel; }
    ui::CardListView *logList() const { return m_logList; }
    ui::CardListView *staffList() const { return m_staffList; }
    QPushButton *closeButton() const { return m_close; }

    static inline const QString kNotice = QStringLiteral(
        "Yeni log sistemi aktif edildi. Giriş yapıldıkça tüm hareketler "
        "buraya düşecektir. Mevcut adminlerin son aktiflik durumları:");

private:
    void updatePage();
    QWidget *buildFallback();

    QStackedWidget *m_pages = nullptr;
    ui::LiveListModel *m_logModel = nullptr;
    ui::LiveListModel *m_staffModel = nullptr;
    ui::CardListView *m_logList = nullptr;
    ui::CardListView *m_staffList = nullptr;
    QWidget *m_fallback = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace veltora::staff
