#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class QEvent;
class QWidget;

namespace veltora::engine {

/// What a plug-in's registration entry receives: it binds the plug-in's service
/// object under the plug-in's name and may ask to see the top-level window's events.
/// Owned by the engine; lives as long as the engine.
class PluginRegistrar : public QObject
{
    Q_OBJECT
public:
    /// Answers true when it handled the event; the window then does not see it.
    using TopLevelEventDelegate = std::function<bool(QWidget *window, QEvent *event)>;

    explicit PluginRegistrar(const QString &pluginName, QObject *parent = nullptr);
    ~PluginRegistrar() override;

    QString pluginName() const { return m_pluginName; }

    /// Binds `service` under the plug-in's name and takes ownership of it; a service
    /// bound earlier is deleted.
    void bindService(QObject *service);
    QObject *service() const { return m_service; }

    void addTopLevelEventDelegate(TopLevelEventDelegate delegate);
    bool offerTopLevelEvent(QWidget *window, QEvent *event) const;

private:
    QString m_pluginName;
    QPointer<QObject> m_service;
    std::vector<TopLevelEventDelegate> m_delegates;
};

} // namespace veltora::engine
