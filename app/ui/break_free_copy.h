#pragma once

#include <QClipboard>
#include <QObject>

class QApplication;

namespace veltora::ui {

/// Takes the invisible break marks (`WrappingLabel::breakable`) out of text that staff copy
/// from a label: the marks only let a long run wrap on screen, and an address or a formula
/// pasted elsewhere must be the text itself. Watches the clipboard and, on X11, the mouse
/// selection; only a copy from a label of this program that shows marks is changed, so text
/// copied from a field or from another program stays as it was. Installed on the
/// application, so every screen's labels copy so.
class BreakFreeCopy : public QObject
{
    Q_OBJECT

public:
    /// Installs the cleaning on `app` once; later calls do nothing.
    static void install(QApplication &app);

private:
    explicit BreakFreeCopy(QObject *parent);
    void changed(QClipboard::Mode mode);
};

} // namespace veltora::ui
