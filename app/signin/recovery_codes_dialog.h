#pragma once

#include "recovery_code.h"

#include <QDialog>
#include <QList>

class QCloseEvent;

namespace veltora::shell {

/// The window that shows a new set of recovery codes at the end of a first sign-in. It
/// closes only through its action button, which completes the sign-in.
class RecoveryCodesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RecoveryCodesDialog(const QList<services::RecoveryCode> &codes,
                                 QWidget *parent = nullptr);

    /// The text that "TÜM KODLARI KOPYALA" puts on the clipboard.
    static QString allCodesText(const QList<services::RecoveryCode> &codes);

    /// Opens the window over `parent` and returns at once.
    static RecoveryCodesDialog *open(const QList<services::RecoveryCode> &codes,
                                     QWidget *parent);

public slots:
    /// Only the action button closes the window.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void copyOne(const QString &code);
    void copyAll();
    void finish();

    QList<services::RecoveryCode> m_codes;
    bool m_finishing = false;
};

} // namespace veltora::shell
