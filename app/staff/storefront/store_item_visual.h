#pragma once

#include "platform/firestore/value.h"

#include <QColor>
#include <QImage>
#include <QWidget>

namespace veltora::ui {
class NetworkImage;
} // namespace veltora::ui

namespace veltora::staff {

/// One storefront item drawn in a square of side `side`: its picture when it has one
/// (the picked file for the form's preview, else the picture at `imageUrl`, a red
/// broken-image mark when that cannot be loaded), otherwise a drawing by its type: a
/// ringed circle for a frame, "İSİM" in the name colour, a badge with the first three
/// letters of a title, the icon of an avatar.
class StoreItemVisual : public QWidget
{
    Q_OBJECT

public:
    /// Draws in a dark circle of diameter `box` with the item's square of side `side` in
    /// its middle (40 and 30 in the list, 80 and 60 in the preview).
    StoreItemVisual(int side, int box, QWidget *parent = nullptr);

    /// Shows `item` (its fields plus `id` for a stored item; `isLocalPreview` for the
    /// form's preview, which draws `localPicture` when that is not null).
    void setItem(const firestore::Map &item, const QImage &localPicture = {});

    int side() const { return m_side; }
    /// The key of the item's colours: its id, or "default" without one.
    QString key() const;
    /// Whether a picture is drawn (picked, or loaded from the address).
    bool showsPicture() const;
    /// Whether the address could not be loaded and the broken-image mark is drawn.
    bool showsBrokenPicture() const;
    /// The text drawn without a picture ("İSİM", the badge text or the icon); empty for
    /// a frame or when a picture is drawn.
    QString drawnText() const;
    ui::NetworkImage *networkImage() const { return m_network; }

    /// The colour a name-colour item is drawn in, by key.
    static QColor nameColor(const QString &key);
    /// The ring colour of a frame item, by key.
    static QColor frameColor(const QString &key);
    /// The badge text of a title item: its first three characters, upper-cased.
    static QString badgeText(const QString &name);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString type() const;
    void paintPicture(QPainter &painter, const QImage &image);
    void paintByType(QPainter &painter);

    int m_side;
    int m_box;
    firestore::Map m_item;
    QImage m_local;
    ui::NetworkImage *m_network = nullptr;
};

} // namespace veltora::staff
