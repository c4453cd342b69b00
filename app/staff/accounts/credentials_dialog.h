#pragma once

#include "app/staff/accounts/staff_credentials.h"
#include "app/staff/accounts/staff_dialog.h"

#include <QCoroTask>

class QPushButton;

namespace veltora::staff {

/// The hand-over of new staff credentials, after an invitation or a password reset: the
/// five rows (password and download code in an amber fixed-width font), the note and the
/// buttons that copy the invitation text, open it in the mail program, send the designed
/// mail again and close the dialog.
class CredentialsDialog : public StaffDialog
{
    Q_OBJECT

public:
    CredentialsDialog(QWidget *anchor, const StaffCredentials &credentials);

    StaffCredentials credentials() const { return m_credentials; }
    QString invitationText() const;
    QPushButton *copyButton() const { return m_copy; }
    QPushButton *mailProgramButton() const { return m_mailProgram; }
    QPushButton *designedMailButton() const { return m_designedMail; }
    QPushButton *okButton() const { return m_ok; }

    static inline const QString kCopied = QStringLiteral(
        "Davet metni ve şifre panoya kopyalandı! 📋");

private:
    QWidget *row(const QString &label, const QString &value, bool isCode);
    QCoro::Task<void> sendDesignedMail();

    StaffCredentials m_credentials;
    QPushButton *m_copy = nullptr;
    QPushButton *m_mailProgram = nullptr;
    QPushButton *m_designedMail = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace veltora::staff
