#pragma once

#include <QObject>

namespace veltora::session {

/// An integer whose listeners are told of every change.
class IntNotifier : public QObject
{
    Q_OBJECT
public:
    explicit IntNotifier(int value = 0, QObject *parent = nullptr);

    int value() const { return m_value; }
    /// Stores `value`; emits changed() only when it differs from the stored one.
    void setValue(int value);

signals:
    void changed(int value);

private:
    int m_value;
};

} // namespace veltora::session
