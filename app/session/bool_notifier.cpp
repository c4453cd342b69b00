/*
 * Stores one boolean and emits changed() with the new value only when setValue() actually alters
 * it.
 */
#include "app/session/bool_notifier.h"

namespace veltora::session {

BoolNotifier::BoolNotifier(bool value, QObject *parent)
    : QObject(parent)
    , m_value(value)
{}

void BoolNotifier::setValue(bool value)
{
    if (m_value == value)
        return;
    m_value = value;
    emit changed(value);
}

} // namespace veltora::session
