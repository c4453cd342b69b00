#pragma once

#include "update_check.h"

#include <QDialog>

class QCloseEvent;
class QPushButton;

namespace veltora {
class AdminPrimaryButton;
}

namespace veltora::shell {

/// The sign-in screen's notice of a newer panel version. Its main button opens the
/// download page; a forced update offers no way to close it.
class UpdateDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UpdateDialog(const UpdateCheck::Offer &offer, QWidget *parent = nullptr);

    /// Opens the dialog over the window of `parent` and returns at once.
    static UpdateDialog *open(const UpdateCheck::Offer &offer, QWidget *parent);

    /// The main text with both versions.
    static QString versionText(const QString &offered);

    bool isForced() const { return m_offer.forced; }
    /// "Daha Sonra", or null for a forced update.
    QPushButton *laterButton() const { return m_later; }
    AdminPrimaryButton *downloadButton() const { return m_download; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    UpdateCheck::Offer m_offer;
    QPushButton *m_later = nullptr;
    AdminPrimaryButton *m_download = nullptr;
};

} // namespace veltora::shell
