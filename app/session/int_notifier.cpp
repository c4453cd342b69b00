/*
 * Stores one integer and emits changed() with the new value only when setValue() actually alters
 * it.
 */
#include "app/session/int_notifier.h"

namespace veltora::session {

IntNotifier::IntNotifier(int value, QObject *parent)
    : QObject(parent)
    , m_value(value)
{}

void IntNotifier::setValue(int value)
{
    if (m_value == value)
        return;
    m_value = value;
    emit changed(value);
}

} // namespace veltora::session
