#pragma once

#include "app/ui/admin_palette.h"

#include <QWidget>

#include <functional>

namespace veltora::dashboard {

/// Shown instead of a module the signed-in staff member may not open, or instead of
/// the whole panel when no module is open to them: a red shield, "YETKİSİZ ERİŞİM",
/// the explanation naming the module and a button that signs out.
class AccessDeniedView : public QWidget
{
    Q_OBJECT

public:
    AccessDeniedView(const QString &moduleName, const ui::AdminPalette &palette,
                     std::function<void()> onSignOut, QWidget *parent = nullptr);

    QString moduleName() const { return m_moduleName; }
    static QString message(const QString &moduleName);

private:
    QString m_moduleName;
};

} // namespace veltora::dashboard
