#pragma once

#include "app/ui/card_frame.h"
#include "app/ui/elided_label.h"
#include "platform/firestore/document_snapshot.h"

class QLabel;
class QToolButton;

namespace veltora::content {

/// One reader's comment: the first letter of the author, the author, the time, the text
/// and a delete action.
class BlogCommentCard : public ui::CardFrame
{
    Q_OBJECT

public:
    explicit BlogCommentCard(QWidget *parent = nullptr);

    void show(const firestore::DocumentSnapshot &doc);
    QString commentPath() const { return m_path; }

    QLabel *badgeLabel() const { return m_badge; }
    QLabel *authorLabel() const { return m_author; }
    QLabel *timeLabel() const { return m_time; }
    QLabel *textLabel() const { return m_text; }
    QToolButton *deleteButton() const { return m_delete; }

signals:
    void deleteRequested(const QString &path);

private:
    QString m_path;
    QLabel *m_badge = nullptr;
    ui::ElidedLabel *m_author = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_text = nullptr;
    QToolButton *m_delete = nullptr;
};

} // namespace veltora::content
