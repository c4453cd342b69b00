#include "app/ui/break_free_copy.h"

#include "app/ui/wrapping_label.h"

#include <QApplication>
#include <QLabel>

namespace veltora::ui {

BreakFreeCopy::BreakFreeCopy(QObject *parent)
    : QObject(parent)
{}

void BreakFreeCopy::install(QApplication &app)
{
    if (app.findChild<BreakFreeCopy *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    auto *cleaner = new BreakFreeCopy(&app);
    connect(QGuiApplication::clipboard(), &QClipboard::changed, cleaner, &BreakFreeCopy::changed);
}

void BreakFreeCopy::changed(QClipboard::Mode mode)
{
    // A label copies on Ctrl+C or its menu's "Copy" while it has the focus, and fills the
    // mouse selection while its text is being selected; both leave it holding a selection.
    const auto *label = qobject_cast<const QLabel *>(QApplication::focusWidget());
    if (!label || !label->hasSelectedText() || !WrappingLabel::hasBreaks(label->text()))
        return;
    const QString copied = QGuiApplication::clipboard()->text(mode);
    if (!WrappingLabel::hasBreaks(copied))
        return;
    // Set after the label's own copy has finished: the platform is still inside handing
    // over the data it was given.
    QMetaObject::invokeMethod(
        this,
        [mode, text = WrappingLabel::withoutBreaks(copied)] {
            QGuiApplication::clipboard()->setText(text, mode);
        },
        Qt::QueuedConnection);
}

} // namespace veltora::ui
