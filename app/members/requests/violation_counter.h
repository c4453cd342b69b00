#pragma once

#include "platform/firestore/listener_registration.h"

#include <QLabel>

namespace veltora::members {

/// The live number of profanity reports about a member, "n. İHLAL": faint while n < 3,
/// on translucent red from 3, in bright red text from 4. Shows 0 while it loads.
class ViolationCounter : public QLabel
{
    Q_OBJECT

public:
    explicit ViolationCounter(QWidget *parent = nullptr);

    void setMember(const QString &uid);
    int count() const { return m_count; }
    /// Whether the query has answered for the member shown.
    bool isLoaded() const { return m_loaded; }

private:
    void showCount(int count);

    QString m_uid;
    int m_count = 0;
    bool m_loaded = false;
    firestore::ListenerRegistration m_listener;
};

} // namespace veltora::members
