#pragma once

#include "app/content/blog/blog_author.h"
#include "app/ui/card_frame.h"
#include "app/ui/elided_label.h"

class QLabel;
class QToolButton;

namespace veltora::ui {
class TintedMenu;
} // namespace veltora::ui

namespace veltora::content {

/// One blog author in the authors tab: initials, name and status, address and title,
/// the password state, articles and registration date, and the menu of operations.
class BlogAuthorCard : public ui::CardFrame
{
    Q_OBJECT

public:
    /// The menu keys, in menu order.
    static inline const QString kCopyInvite = QStringLiteral("copy_invite");
    static inline const QString kResetTempPass = QStringLiteral("reset_temp_pass");
    static inline const QString kSendResetEmail = QStringLiteral("send_reset_email");
    static inline const QString kToggleStatus = QStringLiteral("toggle_status");
    static inline const QString kDeleteAuthor = QStringLiteral("delete_author");

    explicit BlogAuthorCard(QWidget *parent = nullptr);

    void show(const firestore::DocumentSnapshot &doc);
    const BlogAuthor &author() const { return m_author; }

    /// The menu's entries as now shown: key and label (the divider left out).
    QList<QPair<QString, QString>> menuEntries() const;
    /// Chooses a menu entry as a click would.
    void choose(const QString &key);

    QLabel *statusChip() const { return m_status; }
    QLabel *passwordChip() const { return m_password; }
    QLabel *initialsLabel() const { return m_initials; }
    QToolButton *menuButton() const { return m_menuButton; }
    ui::TintedMenu *menu() const { return m_menu; }

signals:
    void actionChosen(const QString &key, const veltora::content::BlogAuthor &author);

private:
    void buildMenu();

    BlogAuthor m_author;
    QLabel *m_initials = nullptr;
    ui::ElidedLabel *m_name = nullptr;
    QLabel *m_status = nullptr;
    ui::ElidedLabel *m_email = nullptr;
    ui::ElidedLabel *m_title = nullptr;
    QLabel *m_password = nullptr;
    QLabel *m_articles = nullptr;
    QLabel *m_created = nullptr;
    QToolButton *m_menuButton = nullptr;
    ui::TintedMenu *m_menu = nullptr;
};

} // namespace veltora::content
