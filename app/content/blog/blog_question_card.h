/*
 * Declares the guidance-question card. show() fills it from a snapshot and records its id, and the
 * accessors expose its four child widgets. Of the two signals, deleteRequested carries the stored
 * id and writeRequested carries nothing.
 */
#pragma once

#include "app/ui/card_frame.h"
#include "platform/firestore/document_snapshot.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace veltora::content {

/// One reader's guidance question: its state, the question, a delete action and
/// "Bu Konuda Makale Yaz".
class BlogQuestionCard : public ui::CardFrame
{
    Q_OBJECT

public:
    explicit BlogQuestionCard(QWidget *parent = nullptr);

    void show(const firestore::DocumentSnapshot &doc);
    QString requestId() const { return m_id; }

    QLabel *statusChip() const { return m_status; }
    QLabel *questionLabel() const { return m_question; }
    QToolButton *deleteButton() const { return m_delete; }
    QPushButton *writeButton() const { return m_write; }

signals:
    void deleteRequested(const QString &id);
    void writeRequested();

private:
    // Id of the document last shown; empty until show() runs.
    QString m_id;
    QLabel *m_status = nullptr;
    QLabel *m_question = nullptr;
    QToolButton *m_delete = nullptr;
    QPushButton *m_write = nullptr;
};

} // namespace veltora::content
