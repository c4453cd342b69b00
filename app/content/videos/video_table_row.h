#pragma once

#include "app/content/videos/video_item_widget.h"

class QLabel;
class QPushButton;

namespace veltora::ui {
class ElidedLabel;
class NetworkImage;
} // namespace veltora::ui

namespace veltora::content {

/// One row of the library's table: small cover, title, instructor, subject, exam,
/// duration, views, price and the row's actions, in columns as wide as the header's.
class VideoTableRow : public VideoItemWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 72;
    /// The table's narrowest width; on a narrower page the table scrolls sideways.
    static int minimumTableWidth();

    /// `thumbnailBaseUrl`: where a video without its own cover takes the platform's.
    explicit VideoTableRow(const QString &thumbnailBaseUrl, QWidget *parent = nullptr);

    void bind(const AcademyVideo &video) override;

    /// The header row with the column titles.
    static QWidget *header(QWidget *parent);
    static const QStringList &columnTitles();

    ui::NetworkImage *cover() const { return m_cover; }
    QPushButton *editButton() const override { return m_edit; }
    QPushButton *deleteButton() const override { return m_delete; }
    QPushButton *openButton() const override { return m_open; }
    /// The texts of the columns from title to price, whole.
    QStringList shownTexts() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_thumbnailBase;
    ui::NetworkImage *m_cover = nullptr;
    ui::ElidedLabel *m_title = nullptr;
    ui::ElidedLabel *m_instructor = nullptr;
    QLabel *m_subject = nullptr;
    ui::ElidedLabel *m_exam = nullptr;
    ui::ElidedLabel *m_duration = nullptr;
    ui::ElidedLabel *m_views = nullptr;
    ui::ElidedLabel *m_price = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_delete = nullptr;
};

} // namespace veltora::content
