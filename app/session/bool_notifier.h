#pragma once

#include <QObject>

namespace veltora::session {

/// A boolean whose listeners are told of every change.
class BoolNotifier : public QObject
{
    Q_OBJECT
public:
    explicit BoolNotifier(bool value = false, QObject *parent = nullptr);

    bool value() const { return m_value; }
    /// Stores `value`; emits changed() only when it differs from the stored one.
    void setValue(bool value);

signals:
    void changed(bool value);

private:
    bool m_value;
};

} // namespace veltora::session
