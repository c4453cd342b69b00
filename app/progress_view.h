#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace veltora::app {

/// A full-window page in #0D1117 with a turning circular indicator in #6366F1 at its
/// centre; no controls, no text.
class ProgressView : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressView(QWidget *parent = nullptr);
    ~ProgressView() override;

    static constexpr QRgb kBackground = 0x0D1117;
    static constexpr QRgb kIndicator = 0x6366F1;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer m_animation;
    QElapsedTimer m_clock;
};

} // namespace veltora::app
