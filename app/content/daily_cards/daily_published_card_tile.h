#pragma once

#include "platform/firestore/document_snapshot.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QPushButton;

namespace veltora::content {

/// A card of the published list: the category icon in the card colour beside the title
/// (two lines), the text (two lines) and a row with the category chip, the date, a share
/// button and a red delete button. Made once and bound to cards as the list scrolls.
class DailyPublishedCardTile : public QWidget
{
    Q_OBJECT

public:
    explicit DailyPublishedCardTile(QWidget *parent = nullptr);

    void bind(const firestore::DocumentSnapshot &card);
    QString cardId() const { return m_id; }
    QColor color() const { return m_color; }
    QString titleText() const;
    QString bodyText() const;
    QString categoryText() const;
    QString iconName() const { return m_icon; }
    QPushButton *shareButton() const { return m_share; }
    QPushButton *deleteButton() const { return m_delete; }

signals:
    void shareRequested(const QString &id);
    void deleteRequested(const QString &id);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_id;
    QColor m_color;
    QString m_icon;
    QLabel *m_iconTile = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_body = nullptr;
    QLabel *m_category = nullptr;
    QLabel *m_date = nullptr;
    QPushButton *m_share = nullptr;
    QPushButton *m_delete = nullptr;
};

} // namespace veltora::content
