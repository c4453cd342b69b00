/*
 * Builds the dashboard's row of statistic chips from a `Params` value and keeps it in step with
 * later updates. `update` first works out the wanted chips in a fixed order. It then either passes
 * new parameters to the existing chips, when the labels line up one for one, or deletes them all
 * and builds a new set. `chip` looks a chip up by its label.
 */
#include "app/dashboard/quick_stats_bar.h"

#include "app/dashboard/stat_chip.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>

namespace veltora::dashboard {

QuickStatsBar::QuickStatsBar(const Params &params, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QuickStatsBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(24, 16, 24, 0);
    row->setSpacing(16);
    // The constructor adds no chips itself; `update` creates them from the first parameters.
    update(params);
}

StatChip *QuickStatsBar::chip(const QString &label) const
{
    // Returns the first chip whose label matches exactly, or null when none does, as when signed
    // out.
    for (StatChip *c : m_chips) {
        if (c->label() == label)
            return c;
    }
    return nullptr;
}

void QuickStatsBar::update(const Params &params)
{
    m_params = params;
    QList<StatChip::Params> wanted;
    // When signed out, `wanted` stays empty and every existing chip is removed.
    if (params.signedIn) {
        if (params.headManager) {
            wanted << StatChip::Params{QStringLiteral("people"),
                                       QStringLiteral("Toplam Kullanıcı"),
                                       params.userCount ? QString::number(*params.userCount)
                                                        : QStringLiteral("—"),
                                       ui::Theme::indigo(),
                                       params.palette,
                                       params.onUsers};
        }
        const int tasks = params.pendingTasks;
        wanted << StatChip::Params{QStringLiteral("pending_actions"),
                                   QStringLiteral("Bekleyen Görev"),
                                   QString::number(tasks),
                                   tasks > 0 ? ui::Theme::orange() : ui::Theme::green(),
                                   params.palette,
                                   params.onTasks};
        const int unread = params.unreadManagerNotifications;
        wanted << StatChip::Params{QStringLiteral("mark_email_unread"),
                                   QStringLiteral("Okunmamış Bildirim"),
                                   QString::number(unread),
                                   unread > 0 ? ui::Theme::red() : ui::Theme::green(),
                                   params.palette,
                                   unread > 0 ? params.onNotifications : std::function<void()>()};
        wanted << StatChip::Params{QStringLiteral("verified"),
                                   QStringLiteral("Panel Sürümü"),
                                   QStringLiteral("v") + params.version,
                                   ui::Theme::blue(),
                                   params.palette,
                                   {}};
    }

    // Chips are kept while their labels stay, so hover states survive count changes.
    bool same = wanted.size() == m_chips.size();
    // Example: when only the counts change, the labels match and just `setParams` runs. When the
    // head-manager flag turns on, four chips replace the three.
    for (int i = 0; same && i < wanted.size(); ++i)
        same = m_chips.at(i)->label() == wanted.at(i).label;
    if (same) {
        for (int i = 0; i < wanted.size(); ++i)
            m_chips.at(i)->setParams(wanted.at(i));
        return;
    }
    // Each old chip leaves the layout and is hidden at once, then deleted later by the event loop,
    // so it is not drawn during the rebuild.
    for (StatChip *c : std::as_const(m_chips)) {
        layout()->removeWidget(c);
        c->hide();
        c->deleteLater();
    }
    m_chips.clear();
    for (const StatChip::Params &p : std::as_const(wanted)) {
        auto *c = new StatChip(p, this);
        layout()->addWidget(c);
        m_chips << c;
    }
    // Visibility is set only on this rebuilding path.
    setVisible(params.signedIn);
}

} // namespace veltora::dashboard
