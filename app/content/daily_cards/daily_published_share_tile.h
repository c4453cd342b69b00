#pragma once

#include <QColor>
#include <QWidget>

class QPushButton;

namespace veltora::ui {
class AdminCopyButton;
} // namespace veltora::ui

namespace veltora::content {

class DailySharePreviewBox;

/// A published card in the share centre: its category in a chip of the card colour,
/// its tag, a copy button and a red delete button over its title and the first three
/// lines of its share text.
class DailyPublishedShareTile : public QWidget
{
    Q_OBJECT

public:
    struct Params
    {
        QString title;
        QString category;
        QString tag;
        QColor color;
        QString shareText;
    };

    explicit DailyPublishedShareTile(const Params &params, QWidget *parent = nullptr);

    QString titleText() const { return m_params.title; }
    QString shareText() const { return m_params.shareText; }
    QColor color() const { return m_params.color; }
    ui::AdminCopyButton *copyButton() const { return m_copy; }
    QPushButton *deleteButton() const { return m_delete; }

signals:
    void deleteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Params m_params;
    ui::AdminCopyButton *m_copy = nullptr;
    QPushButton *m_delete = nullptr;
};

} // namespace veltora::content
