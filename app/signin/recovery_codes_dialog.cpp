/*
 * Shows freshly issued recovery codes in a sheet that the user cannot dismiss. Each code sits in a
 * tile of a two-column grid with its own copy button, and a second button copies every code at
 * once. The constructor builds the content with SignInStyle::sheetColumn and finishes it with
 * setSheetContent. The finish button is the only path that sets m_finishing, which lets closeEvent
 * accept the close. It then marks the session as second-step verified.
 */
#include "app/signin/recovery_codes_dialog.h"

#include "app/session/session_state.h"
#include "app/signin/sign_in_style.h"
#include "app/ui/admin_primary_button.h"
#include "app/ui/material_icon.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::signin {

namespace {

// Codes fill the grid row by row: code i goes to row i / 2, column i % 2, so six codes take rows 0
// to 2 and the sixth lands at row 2, column 1.
constexpr int kColumns = 2;

} // namespace

RecoveryCodesDialog::RecoveryCodesDialog(const QList<services::RecoveryCode> &codes, QWidget *anchor)
    : ui::ModalSheet(anchor, ui::Theme::dialogBackground())
    , m_codes(codes)
{
    setObjectName(QStringLiteral("RecoveryCodesDialog"));
    // sheetColumn makes the sheet non-dismissible and 560 px wide. It returns a layout on a widget
    // that has no parent yet.
    QVBoxLayout *column = SignInStyle::sheetColumn(this, 560, 14);
    // The column's widget is kept so setSheetContent can place it in the scroll area. Until then
    // it has no parent.
    QWidget *content = column->parentWidget();

    auto *titleRow = new QHBoxLayout;
    // AlignTop keeps the shield beside the first title line when the titles grow taller than it.
    titleRow->addWidget(SignInStyle::icon(QStringLiteral("shield"), ui::Theme::green(), 30, this),
                        0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = SignInStyle::label(QStringLiteral("ACİL DURUM KURTARMA KODLARINIZ"),
                                     ui::Theme::headingFont(17, QFont::ExtraBold),
                                     ui::Theme::text(), this);
    title->setObjectName(QStringLiteral("title"));
    titles->addWidget(title);
    titles->addWidget(SignInStyle::label(QStringLiteral("6 Adet Tek Kullanımlık Güvenlik Kodu"),
                                         ui::Theme::bodyFont(12), ui::Theme::textSecondary(), this));
    titleRow->addLayout(titles, 1);
    column->addLayout(titleRow);

    // A box with a faint orange fill (10 %) and a stronger orange border (35 %).
    QFrame *warning = SignInStyle::box(QStringLiteral("warningBox"),
                                       ui::Theme::withOpacity(ui::Theme::orange(), 0.10),
                                       ui::Theme::withOpacity(ui::Theme::orange(), 0.35), 12, this);
    auto *warningLayout = new QVBoxLayout(warning);
    warningLayout->setContentsMargins(14, 12, 14, 12);
    auto *warningText = SignInStyle::label(
        QStringLiteral("E-postanıza erişemediğiniz veya 2FA kodu alamadığınız acil durumlarda "
                       "panele bu kodlarla giriş yapabilirsiniz.\n\n\u26A0\uFE0F DİKKAT: Her "
                       "kurtarma kodu YALNIZCA 1 KEZ kullanılabilir! Kodlarınızı lütfen güvenli "
                       "bir yere kaydediniz. Kodlarınıza dilediğiniz zaman Profil Ayarları "
                       "ekranından da erişebilirsiniz."),
        ui::Theme::bodyFont(12), ui::Theme::peach(), warning);
    warningText->setObjectName(QStringLiteral("warningText"));
    warningLayout->addWidget(warningText);
    column->addWidget(warning);

    column->addWidget(SignInStyle::label(QStringLiteral("KURTARMA KODLARINIZ"),
                                         ui::Theme::labelFont(), ui::Theme::textTertiary(), this));
    auto *grid = new QGridLayout;
    grid->setSpacing(10);
    const QFont mono = ui::Theme::monoFont(17, QFont::Bold);
    for (int i = 0; i < m_codes.size(); ++i) {
        // The code is captured by value in the copy lambda, so each tile's button copies its own
        // code.
        const QString code = m_codes.at(i).code;
        QFrame *tile = SignInStyle::box(QStringLiteral("codeTile"), ui::Theme::inputFill(),
                                        ui::Theme::hairline(), 10, this);
        auto *tileRow = new QHBoxLayout(tile);
        tileRow->setContentsMargins(14, 8, 8, 8);
        // Wrapping is off so a code is never split across lines.
        auto *codeLabel = SignInStyle::label(code, mono, ui::Theme::text(), tile, false);
        codeLabel->setObjectName(QStringLiteral("codeText"));
        codeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        tileRow->addWidget(codeLabel, 1);
        auto *copy = new QToolButton(tile);
        copy->setObjectName(QStringLiteral("copyCode"));
        copy->setToolTip(QStringLiteral("Kodu Kopyala"));
        copy->setAutoRaise(true);
        copy->setIcon(
            ui::MaterialIcon::icon(QStringLiteral("content_copy"), ui::Theme::signInAccent(), 18));
        // Per-code copies show their message for 2 s, while copying all codes shows it for 4 s.
        connect(copy, &QToolButton::clicked, this, [this, code] { copyOne(code); });
        tileRow->addWidget(copy);
        grid->addWidget(tile, i / kColumns, i % kColumns);
    }
    column->addLayout(grid);

    auto *copyAllButton = new QPushButton(QStringLiteral("TÜM KODLARI KOPYALA"), this);
    copyAllButton->setObjectName(QStringLiteral("copyAll"));
    copyAllButton->setIcon(
        ui::MaterialIcon::icon(QStringLiteral("copy_all"), ui::Theme::signInAccent(), 18));
    copyAllButton->setCursor(Qt::PointingHandCursor);
    copyAllButton->setFont(ui::Theme::bodyFont(13, QFont::Bold));
    copyAllButton->setMinimumHeight(44);
    copyAllButton->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3;"
                       " border-radius: 12px; }")
            .arg(ui::Theme::css(ui::Theme::signInAccent()),
                 ui::Theme::css(ui::Theme::withOpacity(ui::Theme::signInAccent(), 0.08)),
                 ui::Theme::css(ui::Theme::withOpacity(ui::Theme::signInAccent(), 0.4))));
    connect(copyAllButton, &QPushButton::clicked, this, &RecoveryCodesDialog::copyAll);
    column->addWidget(copyAllButton);

    // This button is the dialog's only exit, because closeEvent refuses every close until finish()
    // has run.
    auto *done = new ui::AdminPrimaryButton({.label = QStringLiteral(
                                                 "KODLARIMI GÜVENLE KAYDETTİM, PANELE GİRİŞ YAP"),
                                             .icon = QStringLiteral("login"),
                                             .onPressed = [this] { finish(); },
                                             .color = ui::Theme::green()},
                                            this);
    done->setObjectName(QStringLiteral("finish"));
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(done);
    // Only the code content scrolls. The finish button goes into the footer, so it stays visible
    // on short windows.
    SignInStyle::setSheetContent(this, content, buttons);
    // Tying dismissal to the anchor's destruction keeps the sheet from outliving the screen it
    // covers.
    if (anchor)
        connect(anchor, &QObject::destroyed, this, &ui::ModalSheet::dismiss);
}

// The text is a header line, then one code per line, then a note line; for codes A and B it is
// four lines. An empty list yields the header, an empty line and the note.
QString RecoveryCodesDialog::allCodesText(const QList<services::RecoveryCode> &codes)
{
    QStringList lines;
    for (const services::RecoveryCode &entry : codes)
        lines.append(entry.code);
    return QStringLiteral("--- VELTORA ACİL DURUM KURTARMA KODLARI ---\n") + lines.join(u'\n')
           + QStringLiteral("\n(Her kod tek kullanımlıktır.)");
}

RecoveryCodesDialog *RecoveryCodesDialog::open(const QList<services::RecoveryCode> &codes,
                                               QWidget *parent)
{
    auto *dialog = new RecoveryCodesDialog(codes, parent);
    // The base call is named explicitly because this class's static open hides ModalSheet::open.
    dialog->ModalSheet::open();
    return dialog;
}

// Closing is accepted only after finish() has set m_finishing; every other close event is ignored.
void RecoveryCodesDialog::closeEvent(QCloseEvent *event)
{
    // Escape, a click beside it and a close request do nothing.
    if (m_finishing)
        ui::ModalSheet::closeEvent(event);
    else
        event->ignore();
}

void RecoveryCodesDialog::copyOne(const QString &code)
{
    QGuiApplication::clipboard()->setText(code);
    ui::TransientMessageBar::show(this, code + QStringLiteral(" panoya kopyalandı! ✅"),
                                  ui::TransientMessageBar::Kind::Success, 2000);
}

void RecoveryCodesDialog::copyAll()
{
    QGuiApplication::clipboard()->setText(allCodesText(m_codes));
    ui::TransientMessageBar::show(this, QStringLiteral("Tüm kurtarma kodları panoya kopyalandı! ✅"),
                                  ui::TransientMessageBar::Kind::Success, 4000);
}

// The flag is set before dismiss() so any close event raised by the dismissal is accepted. Session
// verification is set only after the sheet has been dismissed.
void RecoveryCodesDialog::finish()
{
    m_finishing = true;
    dismiss();
    session::SessionState::isSession2faVerified().setValue(true);
}

} // namespace veltora::signin
