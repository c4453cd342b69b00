#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>

#include <functional>

namespace veltora::test {

/// Calls `onPaint` with each widget about to be painted, while it lives.
class PaintSpy : public QObject
{
public:
    explicit PaintSpy(std::function<void(QObject *)> onPaint)
        : m_onPaint(std::move(onPaint))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_onPaint(watched);
        return false;
    }

private:
    std::function<void(QObject *)> m_onPaint;
};

} // namespace veltora::test
