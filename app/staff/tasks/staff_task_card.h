#pragma once

#include "platform/firestore/document_snapshot.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace veltora::staff {

/// One task in the task list: the title with its state, the detail, who assigned it and
/// when. An open task is tinted blue and carries "TAMAMLA"; a completed one is tinted
/// green, its title struck through, and carries the delete button.
class StaffTaskCard : public QWidget
{
    Q_OBJECT

public:
    explicit StaffTaskCard(QWidget *parent = nullptr);

    void show(const firestore::DocumentSnapshot &task);

    QString taskId() const { return m_id; }
    bool isCompleted() const { return m_completed; }
    /// The card's tint: green for a completed task, blue otherwise.
    QColor tint() const;
    QLabel *titleLabel() const { return m_title; }
    QLabel *detailLabel() const { return m_detail; }
    QLabel *metaLabel() const { return m_meta; }
    QLabel *pendingBadge() const { return m_badge; }
    QPushButton *completeButton() const { return m_complete; }
    QToolButton *deleteButton() const { return m_delete; }

signals:
    void completeRequested(const QString &taskId);
    void deleteRequested(const QString &taskId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitTitle();

    QString m_id;
    bool m_completed = false;
    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_badge = nullptr;
    QLabel *m_detail = nullptr;
    QLabel *m_meta = nullptr;
    QPushButton *m_complete = nullptr;
    QToolButton *m_delete = nullptr;
};

} // namespace veltora::staff
