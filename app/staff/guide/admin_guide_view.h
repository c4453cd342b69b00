#pragma once

#include "app/dashboard/viewer_aware_screen.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QWidget>

class QScrollArea;

namespace veltora::staff {

/// The staff guide: short advice per module, each card shown only to those who may open
/// its module (a head manager sees every card), then a tip by role. Fixed content; it
/// reads nothing from the database.
class AdminGuideView : public QWidget, public dashboard::ViewerAwareScreen
{
    Q_OBJECT

public:
    struct Card
    {
        QString permissionKey;
        QString title;
        QString text;
    };
    struct Section
    {
        QString heading;
        QString icon;
        QColor accent;
        QList<Card> cards;
    };

    AdminGuideView(const QString &viewerRole, const QMap<QString, bool> &permissions,
                   QWidget *parent = nullptr);

    static const QList<Section> &sections();

    /// The cards, the subtitle and the tip follow the new role and permissions; the
    /// reading position stays.
    void viewerChanged(const QString &role, const QMap<QString, bool> &permissions) override;
    QScrollArea *scrollArea() const { return m_scroll; }
    /// True for a head manager; otherwise only when the map holds true under the key.
    bool canSee(const QString &permissionKey) const;
    /// The sections as shown: only the visible cards, sections without one left out.
    QList<Section> visibleSections() const;
    QString subtitle() const;
    QString tipText() const;

private:
    QWidget *buildPage();
    QWidget *buildSection(const Section &section);
    QWidget *buildProTip();

    QString m_role;
    QMap<QString, bool> m_permissions;
    QScrollArea *m_scroll = nullptr;
};

} // namespace veltora::staff
