#pragma once

#include "app/content/videos/video_item_widget.h"

class QLabel;
class QPushButton;

namespace veltora::ui {
class NetworkImage;
} // namespace veltora::ui

namespace veltora::content {

/// One card of the video grid: the cover with play button, duration, exam and price
/// badges over it, then subject, instructor, title, views and the card's actions.
class VideoCard : public VideoItemWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 380;
    static constexpr int kMaxCoverHeight = 196;

    explicit VideoCard(QWidget *parent = nullptr);

    void bind(const AcademyVideo &video) override;

    ui::NetworkImage *cover() const { return m_cover; }
    QPushButton *editButton() const override { return m_edit; }
    QPushButton *deleteButton() const override { return m_delete; }
    QPushButton *openButton() const override { return m_open; }
    QPushButton *playButton() const { return m_play; }
    /// The texts on the card, top to bottom, for tests and screenshots.
    QStringList shownTexts() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeOverlays();

    ui::NetworkImage *m_cover = nullptr;
    QPushButton *m_play = nullptr;
    QLabel *m_duration = nullptr;
    QLabel *m_exam = nullptr;
    QLabel *m_price = nullptr;
    QLabel *m_subject = nullptr;
    QLabel *m_instructor = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_views = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_delete = nullptr;
};

} // namespace veltora::content
