/*
 * Declares the subscriber row. show() takes the address from a snapshot and email() returns it,
 * while copyRequested carries it when the copy button is pressed. The label and button are exposed
 * to callers.
 */
#pragma once

#include "app/ui/elided_label.h"
#include "platform/firestore/document_snapshot.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace veltora::content {

/// One bulletin subscriber: the address and a copy action.
class BlogSubscriberRow : public QWidget
{
    Q_OBJECT

public:
    explicit BlogSubscriberRow(QWidget *parent = nullptr);

    void show(const firestore::DocumentSnapshot &doc);
    QString email() const { return m_email; }
    QLabel *emailLabel() const { return m_label; }
    QToolButton *copyButton() const { return m_copy; }

signals:
    void copyRequested(const QString &email);

private:
    QString m_email;
    ui::ElidedLabel *m_label = nullptr;
    QToolButton *m_copy = nullptr;
};

} // namespace veltora::content
