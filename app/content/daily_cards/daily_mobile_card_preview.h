#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

namespace veltora::ui {
class ElidedLabel;
class WrappingLabel;
} // namespace veltora::ui

namespace veltora::content {

/// A daily card drawn as the mobile application shows it: the category icon in a tile of
/// the card colour beside the category chip and the tag, the title, the text (four lines
/// at most), the exam tip in an amber box and a row of the card's actions.
class DailyMobileCardPreview : public QWidget
{
    Q_OBJECT

public:
    struct Card
    {
        QString title;
        QString text;
        QString tip;
        QString category;
        QString tag;
        QColor color;
        QString icon;
    };

    explicit DailyMobileCardPreview(QWidget *parent = nullptr);

    void setCard(const Card &card);
    Card card() const { return m_card; }
    QString titleText() const;
    QString bodyText() const;
    QString tipText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Card m_card;
    QLabel *m_iconTile = nullptr;
    QLabel *m_category = nullptr;
    ui::ElidedLabel *m_tag = nullptr;
    ui::WrappingLabel *m_title = nullptr;
    ui::WrappingLabel *m_body = nullptr;
    ui::WrappingLabel *m_tip = nullptr;
    QWidget *m_tipBox = nullptr;
    QLabel *m_shareChip = nullptr;
};

} // namespace veltora::content
