#pragma once

#include "app/ui/card_frame.h"
#include "platform/firestore/document_snapshot.h"

class QLabel;
class QPushButton;

namespace veltora::content {

/// A poll in the poll list: a poll glyph, the question, the audience and the vote total,
/// a marker for a damaged poll and a red delete button.
class PollTile : public ui::CardFrame
{
    Q_OBJECT

public:
    explicit PollTile(QWidget *parent = nullptr);

    void bind(const firestore::DocumentSnapshot &poll);
    QString pollId() const { return m_id; }
    QString titleText() const;
    QString subtitleText() const;
    /// The damage marker, or empty when none is shown.
    QString markerText() const;
    QPushButton *deleteButton() const { return m_delete; }

signals:
    void deleteRequested(const QString &id);

private:
    QString m_id;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_marker = nullptr;
    QPushButton *m_delete = nullptr;
};

} // namespace veltora::content
