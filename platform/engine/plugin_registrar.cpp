/*
 * Holds one plug-in's bound service, owned through Qt parenting, and its top-level event
 * delegates, which are asked in the order they were added.
 */
#include "platform/engine/plugin_registrar.h"

namespace veltora::engine {

PluginRegistrar::PluginRegistrar(const QString &pluginName, QObject *parent)
    : QObject(parent)
    , m_pluginName(pluginName)
{}

PluginRegistrar::~PluginRegistrar() = default;

void PluginRegistrar::bindService(QObject *service)
{
    // Binding the same object again does nothing, so it is not deleted under its caller.
    if (m_service == service)
        return;
    // The QPointer is null if the old service was already deleted elsewhere, and deleting null
    // does nothing.
    delete m_service.data();
    m_service = service;
    if (service)
        service->setParent(this);
}

void PluginRegistrar::addTopLevelEventDelegate(TopLevelEventDelegate delegate)
{
    if (delegate)
        m_delegates.push_back(std::move(delegate));
}

bool PluginRegistrar::offerTopLevelEvent(QWidget *window, QEvent *event) const
{
    for (const TopLevelEventDelegate &delegate : m_delegates) {
        if (delegate(window, event))
            return true;
    }
    return false;
}

} // namespace veltora::engine
