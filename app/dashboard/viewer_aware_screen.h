#pragma once

#include <QMap>
#include <QString>

namespace veltora::dashboard {

/// A module screen that follows a change of the signed-in staff member's role or
/// permissions while it stays open. The dashboard keeps such a screen, with whatever was
/// typed into it, and tells it the new values; a screen without this interface that
/// depends on them is built again.
class ViewerAwareScreen
{
public:
    virtual ~ViewerAwareScreen() = default;

    /// The profile now gives `role` and `permissions`; the module stays selected.
    virtual void viewerChanged(const QString &role, const QMap<QString, bool> &permissions) = 0;
};

} // namespace veltora::dashboard
