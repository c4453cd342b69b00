#pragma once

#include "app/signin/update_check.h"
#include "app/ui/theme.h"

#include "platform/settings/app_identity.h"

#include <QColor>
#include <QCoroTask>
#include <QDialog>

class QCloseEvent;
class QPushButton;

namespace veltora::ui {
class AdminPrimaryButton;
} // namespace veltora::ui

namespace veltora::signin {

/// The colours of the update dialog; the dashboard passes those of its light or dark
/// palette.
struct UpdateDialogColors
{
    QColor background = ui::Theme::dialogBackground();
    QColor box = ui::Theme::inputFill();
    QColor border = ui::Theme::hairline();
    QColor text = ui::Theme::text();
    QColor textSecondary = ui::Theme::textSecondary();
    QColor textTertiary = ui::Theme::textTertiary();
};

/// The notice of a newer panel version, in the wording of the sign-in screen or of the
/// dashboard. Its main button opens the download page; a forced update offers no way to
/// close it.
class UpdateDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Variant { SignIn, Dashboard };

    using Colors = UpdateDialogColors;

    static inline const QString kSignInSeedNotes = QStringLiteral("Veltora Yönetici Paneli v")
                                                   + QString::fromLatin1(settings::kPanelVersion)
                                                   + QStringLiteral(" hazır.");
    static inline const QString kDashboardSeedNotes = QStringLiteral(
        "Veltora Yönetici Paneli v1.0.4 - Giriş İyileştirmeleri, Güvenlik & Sürüm Notları "
        "Merkezi hazır.");

    UpdateDialog(const UpdateCheck::Offer &offer, Variant variant = Variant::SignIn,
                 const Colors &colors = {}, QWidget *parent = nullptr);

    /// Opens the dialog over the window of `parent` and returns at once.
    static UpdateDialog *open(const UpdateCheck::Offer &offer, Variant variant,
                              const Colors &colors, QWidget *parent);

    /// The dashboard's start check: reads the settings document (creating it with the
    /// dashboard's seed when missing) and opens the dashboard's dialog over `dashboard`
    /// when a newer version is offered. Failures go to the debug log. Never raises.
    static QCoro::Task<void> checkVersionOnDashboard(QWidget *dashboard, Colors colors = {});

    /// The main text with both versions.
    static QString versionText(const QString &offered);

    bool isForced() const { return m_offer.forced; }
    Variant variant() const { return m_variant; }
    /// "Daha Sonra", or null for a forced update.
    QPushButton *laterButton() const { return m_later; }
    ui::AdminPrimaryButton *downloadButton() const { return m_download; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    UpdateCheck::Offer m_offer;
    Variant m_variant;
    QPushButton *m_later = nullptr;
    ui::AdminPrimaryButton *m_download = nullptr;
};

} // namespace veltora::signin
