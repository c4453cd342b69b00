#pragma once

#include "app/ui/admin_palette.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

namespace veltora::dashboard {

class StatChip;

/// The dashboard's statistics row: "Toplam Kullanıcı" (head managers only),
/// "Bekleyen Görev", "Okunmamış Bildirim" and "Panel Sürümü", sharing the width.
/// Empty without a signed-in account.
class QuickStatsBar : public QWidget
{
    Q_OBJECT

public:
    struct Params
    {
        bool signedIn = false;
        bool headManager = false;
        std::optional<qint64> userCount; ///< none: "—"
        int pendingTasks = 0;
        int unreadManagerNotifications = 0;
        QString version;
        ui::AdminPalette palette = ui::AdminPalette::dark();
        std::function<void()> onUsers;         ///< optional
        std::function<void()> onTasks;         ///< optional
        std::function<void()> onNotifications; ///< used only while the count is 1 or more
    };

    explicit QuickStatsBar(const Params &params, QWidget *parent = nullptr);

    void update(const Params &params);
    QList<StatChip *> chips() const { return m_chips; }
    /// The chip with this label, or null.
    StatChip *chip(const QString &label) const;

private:
    Params m_params;
    QList<StatChip *> m_chips;
};

} // namespace veltora::dashboard
