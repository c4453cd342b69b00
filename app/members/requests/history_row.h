#pragma once

#include "platform/firestore/document_snapshot.h"

#include <QWidget>

class QLabel;

namespace veltora::members {

/// One request in a member's history: its kind ("KÜFÜR/HAKARET" or "GENEL RAPOR"), its
/// time as day/month hour:minute, and the reported text.
class HistoryRow : public QWidget
{
    Q_OBJECT

public:
    explicit HistoryRow(QWidget *parent = nullptr);

    void bind(const firestore::DocumentSnapshot &doc);
    /// "5/3 9:7" for a time, "-" for anything else; local time, no leading zeros.
    static QString formatTimestamp(const firestore::Value &value);

    QLabel *kindLabel() const { return m_kind; }
    QLabel *timeLabel() const { return m_time; }
    QLabel *textLabel() const { return m_text; }

private:
    QLabel *m_kind = nullptr;
    QLabel *m_time = nullptr;
    QLabel *m_text = nullptr;
};

} // namespace veltora::members
