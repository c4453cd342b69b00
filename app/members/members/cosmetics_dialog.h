#pragma once

#include "app/ui/edit_dialog.h"

#include <QMap>

class QButtonGroup;
class QGridLayout;

namespace veltora::members {

/// "Kozmetik Yönetimi": one frame and one title chosen from the catalogue (or "Yok");
/// both are written, and a chosen frame joins the member's inventory.
class CosmeticsDialog : public ui::EditDialog
{
    Q_OBJECT

public:
    CosmeticsDialog(QWidget *anchor, const QString &uid, const QString &title, const QString &frame);

    QString chosenTitle() const { return m_title; }
    QString chosenFrame() const { return m_frame; }
    /// The chip of a frame key or title name ("Yok" chips: the two "none" values).
    QPushButton *frameChip(const QString &key) const { return m_frameChips.value(key); }
    QPushButton *titleChip(const QString &name) const { return m_titleChips.value(name); }

private:
    QWidget *chipGroup(const QList<QPair<QString, QString>> &choices, const QColor &noneColour,
                       const QList<QColor> &colours, const QString &current,
                       QMap<QString, QPushButton *> *chips,
                       const std::function<void(const QString &)> &onChoose);

    QString m_uid;
    QString m_title;
    QString m_frame;
    QMap<QString, QPushButton *> m_frameChips;
    QMap<QString, QPushButton *> m_titleChips;
};

} // namespace veltora::members
