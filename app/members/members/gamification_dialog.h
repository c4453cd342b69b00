#pragma once

#include "app/ui/edit_dialog.h"

namespace veltora::ui {
class AdminTextField;
} // namespace veltora::ui

namespace veltora::members {

/// "XP & Seviye Düzenle": writes `gamificationData.xp` and `.level` as entered (0 and 1
/// for a field without an integer); the level is not derived from the experience.
class GamificationDialog : public ui::EditDialog
{
    Q_OBJECT

public:
    GamificationDialog(QWidget *anchor, const QString &uid, qint64 xp, qint64 level);

    ui::AdminTextField *xpField() const { return m_xp; }
    ui::AdminTextField *levelField() const { return m_level; }

private:
    QString m_uid;
    ui::AdminTextField *m_xp = nullptr;
    ui::AdminTextField *m_level = nullptr;
};

} // namespace veltora::members
