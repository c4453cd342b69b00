#pragma once

#include "platform/firestore/document_snapshot.h"

#include <QColor>
#include <QWidget>

class QFontMetrics;
class QLabel;
class QPushButton;
class QToolButton;

namespace veltora::content {

/// One live broadcast in the broadcast centre's lists: the list's icon, the title, the
/// expiry time, the text on at most two lines and the actions (extend by a day for
/// home-screen announcements, remove for both lists).
class BroadcastEntryCard : public QWidget
{
    Q_OBJECT

public:
    BroadcastEntryCard(const QString &icon, const QColor &accent, bool extendable,
                       QWidget *parent = nullptr);

    void show(const firestore::DocumentSnapshot &broadcast);

    QString documentId() const { return m_id; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *timeLabel() const { return m_time; }
    QLabel *textLabel() const { return m_text; }
    /// "+24s Uzat"; null on a card that cannot be extended.
    QPushButton *extendButton() const { return m_extend; }
    QToolButton *deleteButton() const { return m_delete; }

signals:
    void extendRequested(const QString &id);
    void deleteRequested(const QString &id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QColor m_accent;
    QString m_id;
    QString m_fullTitle;
    QString m_fullText;
    QLabel *m_title = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_text = nullptr;
    QPushButton *m_extend = nullptr;
    QToolButton *m_delete = nullptr;
};

} // namespace veltora::content
