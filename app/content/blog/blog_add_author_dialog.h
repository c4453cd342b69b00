#pragma once

#include "app/content/blog/blog_author_accounts.h"
#include "app/ui/edit_dialog.h"

class QPushButton;
class QToolButton;

namespace veltora::ui {
class AdminTextField;
} // namespace veltora::ui

namespace veltora::content {

/// "Yeni Blog Yazarı Tanımla": the author's address, name and title and a generated
/// temporary password. Submitting makes the author; the dialog then closes with
/// succeeded() and createdAuthor() tells what was made.
class BlogAddAuthorDialog : public ui::EditDialog
{
    Q_OBJECT

public:
    static inline const QString kDefaultTitle = QStringLiteral("Rehberlik & Motivasyon Yazarı");

    explicit BlogAddAuthorDialog(QWidget *anchor);

    ui::AdminTextField *emailField() const { return m_email; }
    ui::AdminTextField *nameField() const { return m_name; }
    ui::AdminTextField *titleField() const { return m_title; }
    ui::AdminTextField *passwordField() const { return m_password; }
    QPushButton *regenerateButton() const { return m_regenerate; }
    QToolButton *copyButton() const { return m_copy; }

    /// What the last successful submit made.
    const BlogAuthorAccounts::Created &createdAuthor() const { return m_created; }

private:
    QCoro::Task<void> create();

    ui::AdminTextField *m_email = nullptr;
    ui::AdminTextField *m_name = nullptr;
    ui::AdminTextField *m_title = nullptr;
    ui::AdminTextField *m_password = nullptr;
    QPushButton *m_regenerate = nullptr;
    QToolButton *m_copy = nullptr;
    BlogAuthorAccounts::Created m_created;
};

} // namespace veltora::content
