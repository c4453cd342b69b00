#pragma once

#include "app/content/blog_author_accounts.h"
#include "app/ui/edit_dialog.h"

class QPushButton;
class QToolButton;

namespace veltora {
class AdminTextField;
}

namespace veltora::content {

/// "Yeni Blog Yazarı Tanımla": the author's address, name and title and a generated
/// temporary password. Submitting makes the author; the dialog then closes with
/// succeeded() and createdAuthor() tells what was made.
class BlogAddAuthorDialog : public EditDialog
{
    Q_OBJECT

public:
    static inline const QString kDefaultTitle = QStringLiteral("Rehberlik & Motivasyon Yazarı");

    explicit BlogAddAuthorDialog(QWidget *anchor);

    AdminTextField *emailField() const { return m_email; }
    AdminTextField *nameField() const { return m_name; }
    AdminTextField *titleField() const { return m_title; }
    AdminTextField *passwordField() const { return m_password; }
    QPushButton *regenerateButton() const { return m_regenerate; }
    QToolButton *copyButton() const { return m_copy; }

    /// What the last successful submit made.
    const BlogAuthorAccounts::Created &createdAuthor() const { return m_created; }

private:
    QCoro::Task<void> create();

    AdminTextField *m_email = nullptr;
    AdminTextField *m_name = nullptr;
    AdminTextField *m_title = nullptr;
    AdminTextField *m_password = nullptr;
    QPushButton *m_regenerate = nullptr;
    QToolButton *m_copy = nullptr;
    BlogAuthorAccounts::Created m_created;
};

} // namespace veltora::content
