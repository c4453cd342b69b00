#pragma once

#include "app/services/recovery_code.h"

#include "app/ui/modal_sheet.h"

#include <QList>

class QCloseEvent;

namespace veltora::signin {

/// The dialog that shows a new set of recovery codes at the end of a first sign-in, drawn
/// inside the window of the sign-in screen. It closes only through its action button,
/// which completes the sign-in.
class RecoveryCodesDialog : public ui::ModalSheet
{
    Q_OBJECT
public:
    /// Opens over `anchor`'s window and closes when `anchor` goes.
    RecoveryCodesDialog(const QList<services::RecoveryCode> &codes, QWidget *anchor);

    /// The text that "TÜM KODLARI KOPYALA" puts on the clipboard.
    static QString allCodesText(const QList<services::RecoveryCode> &codes);

    /// Opens the window over `parent` and returns at once.
    static RecoveryCodesDialog *open(const QList<services::RecoveryCode> &codes, QWidget *parent);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void copyOne(const QString &code);
    void copyAll();
    void finish();

    QList<services::RecoveryCode> m_codes;
    bool m_finishing = false;
};

} // namespace veltora::signin
