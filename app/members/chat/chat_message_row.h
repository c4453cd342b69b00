#pragma once

#include "app/ui/elided_label.h"
#include "app/ui/theme.h"
#include "platform/firestore/document_snapshot.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace veltora::members {

/// One message of the chat room: "[name]: " in bold (red for staff, blue for members),
/// the text, and a small delete button.
class ChatMessageRow : public QWidget
{
    Q_OBJECT

public:
    /// The widest the sender's name gets beside the message.
    static constexpr int kNameWidth = 240;

    static QColor staffColor() { return ui::Theme::red(); }
    static QColor memberColor() { return ui::Theme::blue(); }

    explicit ChatMessageRow(QWidget *parent = nullptr);

    void show(const firestore::DocumentSnapshot &message);
    QString messageId() const { return m_id; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *textLabel() const { return m_text; }
    QToolButton *deleteButton() const { return m_delete; }

signals:
    void deleteRequested(const QString &messageId);

private:
    QString m_id;
    ui::ElidedLabel *m_name = nullptr;
    QLabel *m_text = nullptr;
    QToolButton *m_delete = nullptr;
};

} // namespace veltora::members
