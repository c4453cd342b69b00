/*
 * Shows one request as either a report card or an exam-change card; it holds both and picks one by
 * the request's type. bind parses the snapshot, passes the request only to the visible child and
 * sets the frame's border.
 */
#include "app/members/request_card.h"

#include "app/members/exam_change_card.h"
#include "app/members/report_card.h"
#include "app/ui/theme.h"

#include <QVBoxLayout>

namespace veltora::members {

RequestCard::RequestCard(QWidget *parent)
    : ui::CardFrame(parent)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_report = new ReportCard(this);
    m_examChange = new ExamChangeCard(this);
    column->addWidget(m_report);
    column->addWidget(m_examChange);
    // Until the first bind, a new card shows the report side.
    m_examChange->hide();
}

void RequestCard::bind(const firestore::DocumentSnapshot &doc, bool busy)
{
    const AdminRequest request = AdminRequest::fromSnapshot(doc);
    m_id = request.id;
    const bool examChange = request.isExamChange();
    m_report->setVisible(!examChange);
    m_examChange->setVisible(examChange);
    if (examChange)
        m_examChange->bind(request, busy);
    else
        m_report->bind(request, busy);
    const bool amber = examChange && request.isPending();
    setBorderColor(amber ? ui::Theme::amber() : ui::Theme::hairline(), amber ? 1.5 : 1);
}

void RequestCard::setBusy(bool busy)
{
    // isVisibleTo checks visibility relative to this card, so the right child is still chosen
    // while the card itself is hidden.
    if (m_examChange->isVisibleTo(this))
        m_examChange->setBusy(busy);
    else
        m_report->setBusy(busy);
}

} // namespace veltora::members
