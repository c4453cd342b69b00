/*
 * Shows a modal notice of a newer panel version built from an UpdateCheck::Offer, worded either
 * for the sign-in screen or for the dashboard. A forced offer changes the dialog in four places:
 * window flags without a close button, no "Daha Sonra" button, and a reject and a closeEvent that
 * refuse to close. This leaves only the download button. open creates the dialog over the parent's
 * top-level window and frees it on close, and checkVersionOnDashboard runs the fetch and the
 * opening for the dashboard.
 */
#include "app/signin/update_dialog.h"

#include "app/signin/sign_in_style.h"
#include "app/ui/admin_primary_button.h"
#include "app/ui/theme.h"

#include "app/services/error_text.h"

#include <QCloseEvent>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::signin {

// For a forced offer, Qt::CustomizeWindowHint with only the title hint gives a title bar without
// the system close button or other buttons. Otherwise the default dialog frame is kept.
UpdateDialog::UpdateDialog(const UpdateCheck::Offer &offer, Variant variant, const Colors &colors,
                           QWidget *parent)
    : QDialog(parent, offer.forced ? Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                   : Qt::Dialog)
    , m_offer(offer)
    , m_variant(variant)
{
    // The variant picks the title, whether the notes get a heading, and the advice line. The
    // dashboard title also carries the offered version, e.g. "YENİ GÜNCELLEME MEVCUT (v1.0.6)".
    const bool signIn = variant == Variant::SignIn;
    const QString titleText = signIn ? QStringLiteral("YENİ SÜRÜM MEVCUT! 🚀")
                                     : QStringLiteral("YENİ GÜNCELLEME MEVCUT (v") + offer.version
                                           + QStringLiteral(")");
    setObjectName(QStringLiteral("UpdateDialog"));
    setWindowTitle(titleText);
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colors.background);
    setPalette(pal);
    auto *content = new QWidget;
    content->setMinimumWidth(460);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(14);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(
        SignInStyle::icon(QStringLiteral("rocket_launch"), ui::Theme::signInAccent(), 26, this));
    auto *title = SignInStyle::label(titleText, ui::Theme::headingFont(17, QFont::ExtraBold),
                                     colors.text, this);
    title->setObjectName(QStringLiteral("title"));
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);

    auto *text = SignInStyle::label(versionText(offer.version), ui::Theme::bodyFont(14),
                                    colors.textSecondary, this);
    text->setObjectName(QStringLiteral("versionText"));
    column->addWidget(text);

    // Notes that are absent or empty leave out the whole box.
    if (offer.notes && !offer.notes->isEmpty()) {
        QFrame *box = SignInStyle::box(QStringLiteral("notesBox"), colors.box, colors.border, 12,
                                       this);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(14, 12, 14, 12);
        boxLayout->setSpacing(6);
        if (!signIn) {
            auto *heading = SignInStyle::label(QStringLiteral("Yenilikler:"),
                                               ui::Theme::bodyFont(13, QFont::Bold), colors.text,
                                               box);
            heading->setObjectName(QStringLiteral("notesHeading"));
            boxLayout->addWidget(heading);
        }
        auto *notes = SignInStyle::label(*offer.notes, ui::Theme::bodyFont(13), colors.text, box);
        notes->setObjectName(QStringLiteral("notes"));
        boxLayout->addWidget(notes);
        column->addWidget(box);
    }

    auto *line
        = SignInStyle::label(signIn ? QStringLiteral(
                                 "En son güvenlik güncellemeleri ve özellikler için lütfen güncel "
                                 "kurulum dosyasını indirin.")
                                    : QStringLiteral(
                                        "Kesintisiz çalışma ve yeni özellikler için lütfen güncel "
                                        "kurulumu indirin."),
                             ui::Theme::bodyFont(12), colors.textTertiary, this);
    line->setObjectName(QStringLiteral("advice"));
    column->addWidget(line);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    // "Daha Sonra" closes through accept, which the reject override does not block. A forced offer
    // gets no such button, so m_later stays null.
    if (!offer.forced) {
        m_later = SignInStyle::textButton(QStringLiteral("Daha Sonra"), QString(),
                                          colors.textSecondary, this);
        m_later->setObjectName(QStringLiteral("later"));
        connect(m_later, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(m_later);
    }
    // The url is copied into the lambda so the button keeps its own address. Pressing it only
    // opens the page and leaves the dialog up, and the answer of openDownloadPage is dropped.
    const std::optional<QString> url = offer.url;
    m_download = new ui::AdminPrimaryButton({.label = QStringLiteral("ŞİMDİ İNDİR VE GÜNCELLE"),
                                             .icon = QStringLiteral("download"),
                                             .onPressed =
                                                 [url] { UpdateCheck::openDownloadPage(url); },
                                             .color = ui::Theme::signInAccent()},
                                            this);
    m_download->setObjectName(QStringLiteral("download"));
    buttons->addWidget(m_download, 1);
    column->addLayout(buttons);
    SignInStyle::setDialogContent(this, content);
}

UpdateDialog *UpdateDialog::open(const UpdateCheck::Offer &offer, Variant variant,
                                 const Colors &colors, QWidget *parent)
{
    // Over the whole window, so that it outlives the screen that opened it.
    auto *dialog = new UpdateDialog(offer, variant, colors, parent ? parent->window() : nullptr);
    // The dialog deletes itself once closed, so the returned pointer must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Qualified because the static open declared in this class hides QDialog::open. The call shows
    // the dialog window-modal and returns at once, without a local event loop.
    dialog->QDialog::open();
    return dialog;
}

QCoro::Task<void> UpdateDialog::checkVersionOnDashboard(QWidget *dashboard, Colors colors)
{
    // The dashboard may be destroyed while the fetch is pending. The QPointer then turns null and
    // no dialog is opened.
    QPointer<QWidget> shown = dashboard;
    const Colors dialogColors = colors;
    try {
        auto fetch = UpdateCheck::fetchNewerOffer(kDashboardSeedNotes);
        const std::optional<UpdateCheck::Offer> offer = co_await fetch;
        if (offer && shown)
            open(*offer, Variant::Dashboard, dialogColors, shown);
    } catch (const std::exception &e) {
        // Catches the failures fetchNewerOffer raises (a failed read or write, or a field of the
        // wrong type), so nothing escapes the task.
        qDebug().noquote() << "Sürüm kontrol hatası: " + services::ErrorText::of(e);
    }
}

// Example: with a built-in "1.0.5" and an offered "1.0.6", the last line reads "(Mevcut: v1.0.5 ➔
// Yeni: v1.0.6)".
QString UpdateDialog::versionText(const QString &offered)
{
    return QStringLiteral("Veltora Yönetici Paneli'nin yeni bir sürümü yayınlandı!\n(Mevcut: v")
           + UpdateCheck::builtInVersion() + QStringLiteral(" ➔ Yeni: v") + offered
           + QStringLiteral(")");
}

// Escape reaches here through QDialog, so a forced dialog cannot be dismissed from the keyboard
// either.
void UpdateDialog::reject()
{
    // A forced update stays; any other closes as "Daha Sonra" does.
    if (!m_offer.forced)
        QDialog::reject();
}

// Covers closing from the window system, which does not pass through reject.
void UpdateDialog::closeEvent(QCloseEvent *event)
{
    if (m_offer.forced)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

} // namespace veltora::signin
