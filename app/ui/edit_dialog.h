#pragma once

#include "app/ui/modal_sheet.h"

#include <QCoroTask>

#include <functional>
#include <stdexcept>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace veltora::ui {

/// The frame of a detail or edit dialog on the modal sheet: the title, the content and a
/// row with the cancel and submit buttons. Submit runs the dialog's write. While it runs
/// the submit button shows the busy text and is disabled, a second submit does nothing
/// and the dialog cannot be closed (after it, the dialog is as dismissible as its screen
/// made it); a failed write shows "Hata: " and the error's text
/// in red above the buttons and keeps every input as typed; only a successful write
/// closes the dialog (with succeeded()).
class EditDialog : public ModalSheet
{
    Q_OBJECT

public:
    /// Raised by a write for input it refuses: the text is shown as it is, without
    /// the "Hata: " of a failed write.
    class InputError : public std::runtime_error
    {
    public:
        explicit InputError(const QString &text);
        QString text() const { return m_text; }

    private:
        QString m_text;
    };

    using Write = std::function<QCoro::Task<void>()>;

    struct Params
    {
        QString title;
        QString submitLabel = QStringLiteral("Kaydet");
        /// The submit button's text while the write runs; empty: a progress sign in
        /// place of the text.
        QString busyLabel = QStringLiteral("Kaydediliyor...");
        QString cancelLabel = QStringLiteral("İptal");
        QColor submitColor; ///< blue when invalid
        int width = 520;
        /// The cancel button and the close icon stay active while the write runs and
        /// close the dialog then too; the write finds the dialog gone and stops.
        bool closableWhileBusy = false;
    };

    EditDialog(QWidget *anchor, const Params &params, Write write);

    /// The column of the content, between the title and the error text.
    QVBoxLayout *content() const { return m_content; }
    QString title() const;
    QPushButton *submitButton() const { return m_submit; }
    QPushButton *cancelButton() const { return m_cancel; }
    /// The row of the cancel and submit buttons, which stand at its right end; a dialog
    /// adds its own footer buttons here.
    QHBoxLayout *footer() const { return m_footer; }
    /// Puts a close icon at the right of the title; it closes like the cancel button.
    void addCloseIcon();
    QToolButton *closeIcon() const { return m_closeIcon; }
    QLabel *errorLabel() const { return m_error; }
    /// The error shown, or an empty text.
    QString errorText() const;
    bool isBusy() const { return m_busy; }

    /// Runs the write unless one is running.
    void submit();
    /// Shows `text` in red above the buttons.
    void showError(const QString &text);

signals:
    void busyChanged(bool busy);
    void succeeded();

private:
    QCoro::Task<void> runWrite();
    void setBusy(bool busy);

    Params m_params;
    Write m_write;
    bool m_busy = false;
    QLabel *m_title = nullptr;
    QVBoxLayout *m_content = nullptr;
    QLabel *m_error = nullptr;
    QHBoxLayout *m_footer = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_submit = nullptr;
    QWidget *m_busySign = nullptr; ///< over the submit button while busy, without a busy label
    QToolButton *m_closeIcon = nullptr;
};

} // namespace veltora::ui
