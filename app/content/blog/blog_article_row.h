/*
 * Declares the article card. Its widgets are exposed through getters, and its edit and delete
 * actions are reported as signals keyed by the article id.
 */
#pragma once

#include "app/ui/card_frame.h"
#include "app/ui/elided_label.h"
#include "platform/firestore/document_snapshot.h"

class QLabel;
class QPushButton;

namespace veltora::content {

/// One article in the articles tab: the title, its category, author, reads and reactions,
/// and the actions "Düzenle" and "Sil".
class BlogArticleRow : public ui::CardFrame
{
    Q_OBJECT

public:
    explicit BlogArticleRow(QWidget *parent = nullptr);

    void show(const firestore::DocumentSnapshot &doc);
    QString articleId() const { return m_id; }
    QString title() const { return m_titleText; }

    QLabel *titleLabel() const { return m_title; }
    QLabel *categoryBadge() const { return m_category; }
    QLabel *authorBadge() const { return m_author; }
    QLabel *viewsBadge() const { return m_views; }
    QLabel *reactionsBadge() const { return m_reactions; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *deleteButton() const { return m_delete; }

signals:
    void editRequested(const QString &id);
    // title is the card's shown title, used in the confirmation text.
    void deleteRequested(const QString &id, const QString &title);

private:
    // Both are set by show() and read when a button is clicked; they are empty until the first
    // show().
    QString m_id;
    QString m_titleText;
    ui::ElidedLabel *m_title = nullptr;
    QLabel *m_category = nullptr;
    ui::ElidedLabel *m_author = nullptr;
    QLabel *m_views = nullptr;
    QLabel *m_reactions = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_delete = nullptr;
};

} // namespace veltora::content
