#pragma once

#include "app/members/admin_request.h"
#include "app/ui/card_frame.h"
#include "platform/firestore/document_snapshot.h"

namespace veltora::members {

class ExamChangeCard;
class ReportCard;

/// One card of a request list: an exam change is drawn as an exam-change card, every
/// other request as a report card. The frame is amber while an exam change is pending.
class RequestCard : public ui::CardFrame
{
    Q_OBJECT

public:
    explicit RequestCard(QWidget *parent = nullptr);

    void bind(const firestore::DocumentSnapshot &doc, bool busy);
    void setBusy(bool busy);
    QString requestId() const { return m_id; }

    ReportCard *reportCard() const { return m_report; }
    ExamChangeCard *examChangeCard() const { return m_examChange; }

private:
    QString m_id;
    ReportCard *m_report = nullptr;
    ExamChangeCard *m_examChange = nullptr;
};

} // namespace veltora::members
