#pragma once

#include "app/members/requests/admin_request.h"
#include "app/ui/elided_label.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace veltora::members {

/// The body of a request card for an exam change: the student, a status chip, the
/// current and the requested exam, the student's note, and the decisions (reject,
/// approve) while pending, or the button that clears a decided request.
class ExamChangeCard : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kNoExamTip = QStringLiteral(
        "Talep edilen sınav belirtilmemiş; bu talep onaylanamaz.");

    explicit ExamChangeCard(QWidget *parent = nullptr);

    void bind(const AdminRequest &request, bool busy);
    void setBusy(bool busy);
    const AdminRequest &request() const { return m_request; }

    QLabel *studentLabel() const { return m_student; }
    QLabel *chipLabel() const { return m_chip; }
    QLabel *currentExamLabel() const { return m_current; }
    QLabel *requestedExamLabel() const { return m_requested; }
    QLabel *noteLabel() const { return m_note; }
    QPushButton *rejectButton() const { return m_reject; }
    QPushButton *approveButton() const { return m_approve; }
    QPushButton *clearButton() const { return m_clear; }
    /// Says why a request without a requested exam cannot be approved.
    QLabel *noExamLabel() const { return m_noExam; }

signals:
    void decisionRequested(const veltora::members::AdminRequest &request, bool approve);
    void clearRequested(const veltora::members::AdminRequest &request);

private:
    void updateButtons();

    AdminRequest m_request;
    bool m_busy = false;
    ui::ElidedLabel *m_student = nullptr;
    QLabel *m_chip = nullptr;
    QLabel *m_current = nullptr;
    QLabel *m_requested = nullptr;
    QWidget *m_noteBox = nullptr;
    QLabel *m_note = nullptr;
    QWidget *m_actions = nullptr;
    QLabel *m_noExam = nullptr;
    QPushButton *m_reject = nullptr;
    QPushButton *m_approve = nullptr;
    QPushButton *m_clear = nullptr;
};

} // namespace veltora::members
