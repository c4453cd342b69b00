#pragma once

#include <QScrollArea>

namespace veltora::ui {

/// A scroll area for the content of a modal sheet: it asks for its content's whole size
/// (and the width of its bar), so that the sheet takes the content's height and scrolls
/// only where the window is too low. Changes of the content's size reach the sheet.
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
