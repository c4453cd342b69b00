#pragma once

#include "app/members/requests/admin_request.h"
#include "app/members/requests/report_card.h"
#include "app/ui/card_frame.h"
#include "platform/firestore/document_snapshot.h"

namespace veltora::members {

class ExamChangeCard;

/// One card of a request list: an exam change is drawn as an exam-change card, every
/// other request as a report card. The frame is amber while an exam change is pending.
/// Each of the two is built when the card first shows a request of its kind.
class RequestCard : public ui::CardFrame
{
    Q_OBJECT

public:
    explicit RequestCard(QWidget *parent = nullptr);

    void bind(const firestore::DocumentSnapshot &doc, bool busy);
    void setBusy(bool busy);
    QString requestId() const { return m_id; }

    /// None until the card showed a request of its kind.
    ReportCard *reportCard() const { return m_report; }
    ExamChangeCard *examChangeCard() const { return m_examChange; }

signals:
    /// The report card's and the exam-change card's requests.
    void operationRequested(veltora::members::ReportCard::Operation operation,
                            const veltora::members::AdminRequest &request, int step);
    void decisionRequested(const veltora::members::AdminRequest &request, bool approve);
    void clearRequested(const veltora::members::AdminRequest &request);

private:
    ReportCard *report();
    ExamChangeCard *examChange();

    QString m_id;
    ReportCard *m_report = nullptr;
    ExamChangeCard *m_examChange = nullptr;
};

} // namespace veltora::members
