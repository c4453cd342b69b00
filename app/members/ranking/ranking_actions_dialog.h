#pragma once

#include "app/ui/modal_sheet.h"

#include <QPointer>

class QPushButton;

namespace veltora::members {

/// The actions of a leaderboard row: each entry closes the dialog and only shows its
/// message; nothing is written.
class RankingActionsDialog : public ui::ModalSheet
{
    Q_OBJECT

public:
    RankingActionsDialog(QWidget *anchor, const QString &displayName);

    QString title() const { return m_title; }
    /// The entry with this label, or null.
    QPushButton *entry(const QString &label) const;

private:
    QString m_title;
    QPointer<QWidget> m_anchor;
    QList<QPushButton *> m_entries;
};

} // namespace veltora::members
