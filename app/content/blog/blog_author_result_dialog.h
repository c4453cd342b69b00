#pragma once

#include "app/ui/modal_dialog.h"

namespace veltora::content {

/// The result of an author's creation: the sign-in details of a new account with the
/// invitation to copy, or the notice that an existing account became an author with the
/// offer of a password-reset mail.
class BlogAuthorResultDialog : public ui::ModalDialog
{
    Q_OBJECT

public:
    static BlogAuthorResultDialog *created(QWidget *anchor, const QString &name,
                                           const QString &email, const QString &password);
    static BlogAuthorResultDialog *existing(QWidget *anchor, const QString &email);

    /// The dialog's button that copies or sends (the accepting one).
    QPushButton *actionButton() const { return m_action; }

signals:
    /// "DAVET METNİNİ KOPYALA" was chosen.
    void copyRequested();
    /// "ŞİFRE SIFIRLAMA E-POSTASI GÖNDER" was chosen.
    void resetMailRequested();

private:
    BlogAuthorResultDialog(QWidget *anchor, const QString &title);
    /// One label and value line; a highlighted value is amber and heavier.
    void addInfoRow(const QString &label, const QString &value, bool isHighlight = false);

    QPushButton *m_action = nullptr;
};

} // namespace veltora::content
