#pragma once

#include <QScrollArea>

namespace veltora::ui {

/// A scroll area that asks for its content's whole size (and the width of its bar) and is
/// never narrower than its content: a modal sheet takes the content's height and scrolls
/// only where the window is too low, and a page's form column keeps its form whole while
/// the columns beside it give way. Changes of the content's size reach the layout around.
class FittingScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit FittingScrollArea(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace veltora::ui
