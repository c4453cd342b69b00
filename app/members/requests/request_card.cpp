/*
 * Draws one request of a list as either an exam-change card or a report card, building each
 * sub-card only on first need inside a zero-margin column and forwarding its signals as the card's
 * own. bind() parses the snapshot and routes it to the matching sub-card, and setBusy() then goes
 * to whichever of the two is shown.
 */
#include "app/members/requests/request_card.h"

#include "app/members/requests/exam_change_card.h"
#include "app/ui/theme.h"

#include <QVBoxLayout>

namespace veltora::members {

RequestCard::RequestCard(QWidget *parent)
    : ui::CardFrame(parent)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
}

ReportCard *RequestCard::report()
{
    if (!m_report) {
        m_report = new ReportCard(this);
        layout()->addWidget(m_report);
        connect(m_report, &ReportCard::operationRequested, this,
                &RequestCard::operationRequested);
    }
    return m_report;
}

ExamChangeCard *RequestCard::examChange()
{
    if (!m_examChange) {
        m_examChange = new ExamChangeCard(this);
        layout()->addWidget(m_examChange);
        connect(m_examChange, &ExamChangeCard::decisionRequested, this,
                &RequestCard::decisionRequested);
        connect(m_examChange, &ExamChangeCard::clearRequested, this,
                &RequestCard::clearRequested);
    }
    return m_examChange;
}

void RequestCard::bind(const firestore::DocumentSnapshot &doc, bool busy)
{
    const AdminRequest request = AdminRequest::fromSnapshot(doc);
    m_id = request.id;
    const bool examChange = request.isExamChange();
    if (examChange)
        this->examChange()->bind(request, busy);
    else
        report()->bind(request, busy);
    // Both sub-cards can exist once the card has shown requests of both kinds, so the one not
    // matching this request is hidden rather than removed.
    if (m_report)
        m_report->setVisible(!examChange);
    if (m_examChange)
        m_examChange->setVisible(examChange);
    const bool amber = examChange && request.isPending();
    setBorderColor(amber ? ui::Theme::amber() : ui::Theme::hairline(), amber ? 1.5 : 1);
}

void RequestCard::setBusy(bool busy)
{
    // isVisibleTo picks the sub-card bind() left shown; the report card is the target when the
    // exam-change card was never built or is hidden.
    if (m_examChange && m_examChange->isVisibleTo(this))
        m_examChange->setBusy(busy);
    else if (m_report)
        m_report->setBusy(busy);
}

} // namespace veltora::members
