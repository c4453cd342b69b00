#pragma once

#include <QMap>
#include <QWidget>

class QCheckBox;

namespace veltora::staff {

/// The permission catalogue as check boxes: each group's label in small blue capitals,
/// then one box per title, ticked when the map holds true for it. Ticking or clearing a
/// box sets the title in the map; keys outside the catalogue stay untouched.
class PermissionChecklist : public QWidget
{
    Q_OBJECT

public:
    explicit PermissionChecklist(const QMap<QString, bool> &permissions, bool compact = false,
                                 QWidget *parent = nullptr);

    QMap<QString, bool> permissions() const { return m_permissions; }
    void setPermissions(const QMap<QString, bool> &permissions);
    QCheckBox *box(const QString &title) const { return m_boxes.value(title); }

signals:
    void changed();

private:
    QMap<QString, bool> m_permissions;
    QMap<QString, QCheckBox *> m_boxes;
};

} // namespace veltora::staff
