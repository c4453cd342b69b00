#pragma once

#include "app/ui/card_frame.h"
#include "platform/firestore/document_snapshot.h"

class QLabel;
class QToolButton;

namespace veltora::members {

/// One teacher application: the name with the professional title, the branch and the
/// address with the raw status, an approve button while pending and a reject button in
/// every status.
class CollaborationCard : public ui::CardFrame
{
    Q_OBJECT

public:
    explicit CollaborationCard(QWidget *parent = nullptr);

    void bind(const firestore::DocumentSnapshot &doc, bool busy);
    void setBusy(bool busy);
    QString uid() const { return m_uid; }
    /// The status as stored ("pending" when missing).
    QString status() const { return m_status; }

    QLabel *titleLabel() const { return m_title; }
    QLabel *detailLabel() const { return m_detail; }
    QToolButton *approveButton() const { return m_approve; }
    QToolButton *rejectButton() const { return m_reject; }

signals:
    void decisionRequested(const QString &uid, bool approve, const QString &shownStatus);

private:
    QString m_uid;
    QString m_status;
    QLabel *m_title = nullptr;
    QLabel *m_detail = nullptr;
    QToolButton *m_approve = nullptr;
    QToolButton *m_reject = nullptr;
};

} // namespace veltora::members
