/*
 * Shows a modal sheet where the signed-in staff member edits their display name and views, copies
 * or regenerates recovery codes. open() reads the profile document asynchronously, derives the
 * initial name, role badge and code list from it, then builds and shows the dialog. showCodes()
 * redraws the code section from m_codes each time that list changes, either at construction or
 * after createCodes() replaces it. createCodes() and save() run coroutines that hold the dialog
 * through a QPointer and check it after each await before touching widgets. Each code entry is a
 * map whose "code" and "isUsed" fields are read by the helpers here.
 */
#include "app/dashboard/profile_settings_dialog.h"

#include "app/services/backends.h"
#include "app/services/user_profile_store.h"
#include "app/ui/layout_cleaner.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/material_icon.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include "app/services/recovery_code.h"
#include "app/services/recovery_code_service.h"
#include "app/session/user_profile.h"
#include "platform/auth/auth.h"
#include "platform/firestore/firestore.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace veltora::dashboard {

using firestore::FirestoreException;
using firestore::Value;

namespace {

// A namespace-scope constant, so the theme's surface colour is taken once during static
// initialisation, not each time a dialog is built.
const QColor surfaceColor = ui::Theme::surface();

QLabel *text(const QString &t, const QFont &font, const QColor &color)
{
    auto *l = new QLabel(t);
    // Plain text so that names, e-mails and codes are never interpreted as rich text; the
    // transparent background lets the sheet's surface show through.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    l->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(ui::Theme::css(color)));
    return l;
}

/// Upper case character by character, without language rules: yonetici -> YONETICI.
QString upperEachCharacter(const QString &s)
{
    QString result;
    for (const QChar c : s) {
        // Each character is upper-cased on its own, with no locale rules, so the length is kept;
        // where the string mapping would expand one character into several, the single-character
        // QChar mapping is used instead.
        const QString up = QString(c).toUpper();
        result += up.size() == 1 ? up : QString(c.toUpper());
    }
    return result;
}

bool isUsed(const Value &entry)
{
    // Only a boolean true counts as used; a missing field or a value of another type leaves the
    // code counted as available.
    const Value used = entry.toMap().value(QStringLiteral("isUsed"));
    return used.type() == Value::Type::Boolean && used.toBool();
}

QString codeOf(const Value &entry)
{
    const Value code = entry.toMap().value(QStringLiteral("code"));
    // A missing or non-string code gives an empty string, so its tile and its copy-all line still
    // appear but without text.
    return code.type() == Value::Type::String ? code.toString() : QString();
}

QPushButton *button(const QString &label, const QColor &color, bool filled)
{
    auto *b = new QPushButton(label);
    b->setCursor(Qt::PointingHandCursor);
    // The filled style paints the given colour behind theme-coloured text; the outlined one uses
    // the colour for both text and border. There, 8px of vertical padding plus the 1px border
    // matches the filled button's 9px.
    b->setStyleSheet(filled ? QStringLiteral("QPushButton { color: %2; background: %1;"
                                             " border: none; border-radius: 10px;"
                                             " font-weight: bold; padding: 9px 18px; }")
                                  .arg(color.name(), ui::Theme::css(ui::Theme::text()))
                            : QStringLiteral("QPushButton { color: %1; background: transparent;"
                                             " border: 1px solid %1; border-radius: 10px;"
                                             " font-weight: bold; padding: 8px 14px; }")
                                  .arg(ui::Theme::css(color)));
    return b;
}

firestore::Map nameFields(const QString &name)
{
    // The only field this dialog writes; save() sends it to both the private and the public
    // profile.
    return {{QStringLiteral("displayName"), name}};
}

} // namespace

QString ProfileSettingsDialog::initialName(const firestore::Map &profile,
                                           const QString &accountName, const QString &email)
{
    // A blank or whitespace-only stored name is skipped, but a usable one is returned untrimmed.
    const Value stored = profile.value(QStringLiteral("displayName"));
    if (stored.type() == Value::Type::String && !stored.toString().trimmed().isEmpty())
        return stored.toString();
    if (!accountName.isEmpty())
        return accountName;
    if (!email.isEmpty())
        return email.section(QLatin1Char('@'), 0, 0);
    return QStringLiteral("Yönetici");
}

QString ProfileSettingsDialog::roleBadge(const firestore::Map &profile)
{
    const Value role = profile.value(QStringLiteral("role"));
    // A null role shows as "ADMIN"; a non-string role is shown through its debug text, upper-cased
    // like a string.
    if (role.isNull())
        return QStringLiteral("ADMIN");
    const QString t = role.type() == Value::Type::String ? role.toString() : role.debugString();
    // For example, "yonetici" becomes "YONETICI", the one value for which the constructor picks
    // the amber badge.
    return upperEachCharacter(t);
}

QString ProfileSettingsDialog::copyAllText(const firestore::Array &codes)
{
    // A header line, then one line per entry with its status, then a footer, joined with '\n' and
    // no trailing newline; an empty array gives just the header and the footer.
    QStringList lines{QStringLiteral("--- VELTORA KURTARMA KODLARI ---")};
    for (const Value &entry : codes) {
        lines << codeOf(entry)
                     + (isUsed(entry) ? QStringLiteral(" [KULLANILDI]")
                                      : QStringLiteral(" [KULLANILABİLİR]"));
    }
    lines << QStringLiteral("(Her kod tek kullanımlıktır.)");
    return lines.join(QLatin1Char('\n'));
}

int ProfileSettingsDialog::remainingCodes(const firestore::Array &codes)
{
    // Counts entries not marked used: six codes with two used give 4, shown as "Kalan: 4 / 6".
    int remaining = 0;
    for (const Value &entry : codes) {
        if (!isUsed(entry))
            ++remaining;
    }
    return remaining;
}

void ProfileSettingsDialog::open(AdminDashboard *dashboard)
{
    const StaffContext staff = dashboard->staffContext();
    // With no signed-in uid or no database the call does nothing, and no dialog appears.
    if (staff.uid.isEmpty() || !services::Backends::hasDatabase())
        return;
    // The coroutine captures nothing and takes the dashboard and staff data as parameters, which
    // are copied into the coroutine frame; captures would belong to the lambda object and could be
    // gone by the time the coroutine resumes.
    auto task = [](QPointer<AdminDashboard> dashboard, StaffContext user) -> QCoro::Task<void> {
        firestore::Map profile;
        // A failed read is only logged, and the dialog still opens with an empty profile: the name
        // falls back, the badge reads "ADMIN" and no codes are listed.
        try {
            auto read = services::UserProfileStore::read(user.uid);
            const firestore::DocumentSnapshot snapshot = co_await read;
            profile = snapshot.data();
        } catch (const FirestoreException &e) {
            qWarning().noquote() << "Profil verisi çekilemedi:" << e.text();
        }
        // The dashboard may have been destroyed during the read; the QPointer is then null and
        // nothing is built.
        if (!dashboard)
            co_return;
        const firestore::Array codes = session::UserProfile(profile).recoveryCodes();
        firestore::Array copies;
        // Each entry is rewrapped as a map value, so m_codes holds the map form that codeOf() and
        // isUsed() read.
        for (const Value &entry : codes)
            copies << Value(entry.toMap());
        auto *dialog = new ProfileSettingsDialog(dashboard, user.uid, user.email,
                                                 initialName(profile, user.displayName, user.email),
                                                 roleBadge(profile), copies);
        // Qualified because the static open() here hides the base class's open().
        dialog->ModalSheet::open();
    };
    task(QPointer<AdminDashboard>(dashboard), staff);
}

// Builds the fixed parts of the sheet; the code section stays empty until showCodes() fills it in
// the last step.
ProfileSettingsDialog::ProfileSettingsDialog(AdminDashboard *dashboard, const QString &uid,
                                             const QString &email, const QString &name,
                                             const QString &role, const firestore::Array &codes)
    : ui::ModalSheet(dashboard, surfaceColor)
    , m_dashboard(dashboard)
    , m_uid(uid)
    , m_codes(codes)
{
    setObjectName(QStringLiteral("ProfileSettingsDialog"));
    setSurfaceWidth(640);
    setMaximumSurfaceHeight(820);
    body()->addWidget(text(QStringLiteral("PROFİL VE GÜVENLİK AYARLARI"),
                           ui::Theme::headingFont(18, QFont::Black, 1.2), ui::Theme::text()));
    body()->addWidget(text(QStringLiteral("Yönetici Bilgileri & Acil Durum Kurtarma Kodları"),
                           ui::Theme::bodyFont(12), ui::Theme::textTertiary()));

    auto *account = new QWidget;
    account->setObjectName(QStringLiteral("profileAccountBox"));
    account->setAttribute(Qt::WA_StyledBackground);
    account->setStyleSheet(QStringLiteral("#profileAccountBox { background: %1;"
                                          " border-radius: 14px; }")
                               .arg(ui::Theme::css(ui::Theme::inputFill())));
    auto *accountRow = new QHBoxLayout(account);
    accountRow->setContentsMargins(16, 12, 16, 12);
    auto *mail = new QVBoxLayout;
    mail->addWidget(
        text(QStringLiteral("GİRİŞ E-POSTASI"), ui::Theme::labelFont(), ui::Theme::textTertiary()));
    auto *mailText = text(email.isEmpty() ? QStringLiteral("-") : email,
                          ui::Theme::bodyFont(14, QFont::Bold), ui::Theme::text());
    mailText->setObjectName(QStringLiteral("profileEmail"));
    mail->addWidget(mailText);
    accountRow->addLayout(mail, 1);
    // Amber only for the exact text "YONETICI"; every other badge, including the default "ADMIN",
    // is indigo.
    const QColor badgeColor = role == QLatin1String("YONETICI") ? ui::Theme::amber()
                                                                : ui::Theme::indigo();
    auto *badge = text(role, ui::Theme::bodyFont(10, QFont::Black, 1), badgeColor);
    badge->setObjectName(QStringLiteral("profileRoleBadge"));
    // Replaces the stylesheet set by text(), adding a border and a 12% tinted background in the
    // badge colour; the font set by text() is kept.
    badge->setStyleSheet(
        QStringLiteral("color: %1; background: %2; border: 1px solid %1;"
                       " border-radius: 8px; padding: 4px 10px;")
            .arg(badgeColor.name(), ui::Theme::css(ui::Theme::withOpacity(badgeColor, 0.12))));
    accountRow->addWidget(badge);
    body()->addWidget(account);

    body()->addWidget(text(QStringLiteral("GÖRÜNTÜLENEN AD VE SOYAD"), ui::Theme::labelFont(),
                           ui::Theme::textTertiary()));
    // Pre-filled with the name from initialName(); save() reads and trims this field.
    m_name = new QLineEdit(name);
    m_name->setObjectName(QStringLiteral("profileNameInput"));
    m_name->setPlaceholderText(QStringLiteral("Adınızı ve soyadınızı girin..."));
    m_name->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2;"
                                         " border: 1px solid %3;"
                                         " border-radius: 12px; padding: 10px; }")
                              .arg(ui::Theme::css(ui::Theme::text()),
                                   ui::Theme::css(ui::Theme::inputFill()),
                                   ui::Theme::css(ui::Theme::hairline())));
    body()->addWidget(m_name);

    auto *codesHead = new QHBoxLayout;
    codesHead->addWidget(text(QStringLiteral("ACİL DURUM KURTARMA KODLARI (6 ADET)"),
                              ui::Theme::bodyFont(12, QFont::Black, 0.5), ui::Theme::text()));
    codesHead->addStretch(1);
    // Created empty; showCodes() sets its text, colour and visibility.
    m_counter = text(QString(), ui::Theme::bodyFont(12, QFont::Bold), ui::Theme::green());
    m_counter->setObjectName(QStringLiteral("profileCodeCounter"));
    codesHead->addWidget(m_counter);
    body()->addLayout(codesHead);
    auto *explanation = text(QStringLiteral("E-postanıza veya 2FA onay kodunuza erişemediğinizde "
                                            "giriş için kullanılır. Her kurtarma kodu TEK "
                                            "KULLANIMLIKTIR (kullanıldığında otomatik geçersiz "
                                            "olur)."),
                             ui::Theme::bodyFont(11), ui::Theme::textSecondary());
    explanation->setWordWrap(true);
    body()->addWidget(explanation);

    // A margin-free container whose layout showCodes() empties and refills, so the rest of the
    // sheet stays in place when the codes change.
    m_codeSection = new QWidget;
    new QVBoxLayout(m_codeSection);
    m_codeSection->layout()->setContentsMargins(0, 0, 0, 0);
    body()->addWidget(m_codeSection);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("İPTAL"));
    cancel->setObjectName(QStringLiteral("profileCancel"));
    cancel->setStyleSheet(QStringLiteral("QPushButton { color: %1;"
                                         " background: transparent; border: none;"
                                         " font-weight: bold; padding: 8px 16px; }")
                              .arg(ui::Theme::css(ui::Theme::withAlpha(ui::Theme::text(), 150))));
    // Cancel only dismisses the sheet; the name field is never written.
    connect(cancel, &QPushButton::clicked, this, &ui::ModalSheet::dismiss);
    auto *saveButton = button(QStringLiteral("DEĞİŞİKLİKLERİ KAYDET"), ui::Theme::indigo(), true);
    saveButton->setObjectName(QStringLiteral("profileSave"));
    connect(saveButton, &QPushButton::clicked, this, &ProfileSettingsDialog::save);
    actions->addWidget(cancel);
    actions->addWidget(saveButton);
    body()->addLayout(actions);
    // Called last because it uses m_counter and m_codeSection, which must already exist.
    showCodes();
}

void ProfileSettingsDialog::showCodes()
{
    QLayout *layout = m_codeSection->layout();
    // The section's old widgets are cleared before new ones are added, which lets this method run
    // again after the codes are regenerated.
    ui::LayoutCleaner::clearLater(layout);
    const int total = int(m_codes.size());
    const int remaining = remainingCodes(m_codes);
    // Hidden when there are no codes; it turns red only when none remain, e.g. "Kalan: 0 / 6".
    m_counter->setVisible(total > 0);
    m_counter->setText(QStringLiteral("Kalan: %1 / %2").arg(remaining).arg(total));
    const QColor counterColor = remaining == 0 ? ui::Theme::red() : ui::Theme::green();
    m_counter->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(counterColor.name()));

    // Empty state: its button calls createCodes(false), which skips the confirmation because no
    // earlier codes exist to invalidate.
    if (m_codes.isEmpty()) {
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("profileNoCodes"));
        box->setAttribute(Qt::WA_StyledBackground);
        box->setStyleSheet(QStringLiteral("#profileNoCodes { border: 1px dashed %1;"
                                          " border-radius: 14px; }")
                               .arg(ui::Theme::css(ui::Theme::withAlpha(ui::Theme::amber(), 120))));
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(16, 14, 16, 14);
        auto *none = text(QStringLiteral("Hesabınızda henüz 6 adet acil durum kurtarma kodu "
                                         "tanımlanmamış."),
                          ui::Theme::bodyFont(12), ui::Theme::textSecondary());
        none->setWordWrap(true);
        column->addWidget(none);
        auto *create = button(QStringLiteral("6 ADET KURTARMA KODU OLUŞTUR"), ui::Theme::amber(),
                              true);
        create->setObjectName(QStringLiteral("profileCreateCodes"));
        connect(create, &QPushButton::clicked, this, [this] { createCodes(false); });
        column->addWidget(create, 0, Qt::AlignLeft);
        layout->addWidget(box);
        relayout();
        return;
    }

    auto *tiles = new QWidget;
    auto *grid = new QGridLayout(tiles);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    // A fixed-width face on every desktop (the named one is only a preference).
    QFont mono(QStringLiteral("DejaVu Sans Mono"), 12, QFont::Bold);
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFixedPitch(true);
    // Three columns: tile i sits at row i / 3, column i % 3, so index 4 lands at row 1, column 1
    // and six codes fill a 2×3 grid.
    for (int i = 0; i < m_codes.size(); ++i) {
        const bool used = isUsed(m_codes.at(i));
        const QString code = codeOf(m_codes.at(i));
        auto *tile = new QWidget;
        // The object name is used in the tile's own #id selector, so the red or green tint (8%
        // fill, 35% border) applies to that tile and not to its child labels.
        tile->setObjectName(used ? QStringLiteral("codeTileUsed") : QStringLiteral("codeTile"));
        tile->setAttribute(Qt::WA_StyledBackground);
        const QColor tint = used ? ui::Theme::red() : ui::Theme::green();
        tile->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3;"
                                           " border-radius: 10px; }")
                                .arg(tile->objectName(),
                                     ui::Theme::css(ui::Theme::withOpacity(tint, 0.08)),
                                     ui::Theme::css(ui::Theme::withOpacity(tint, 0.35))));
        auto *row = new QHBoxLayout(tile);
        row->setContentsMargins(10, 6, 6, 6);
        auto *mark = new QLabel(ui::MaterialIcon::glyph(used ? QStringLiteral("cancel")
                                                             : QStringLiteral("check_circle")));
        mark->setFont(ui::MaterialIcon::font(16));
        mark->setStyleSheet(QStringLiteral("color: %1;").arg(tint.name()));
        row->addWidget(mark);
        auto *codeLabel = new QLabel(code);
        codeLabel->setObjectName(QStringLiteral("codeText"));
        codeLabel->setTextFormat(Qt::PlainText);
        // Each tile copies the shared font, so striking out a used code does not carry over to the
        // following tiles.
        QFont f = mono;
        f.setStrikeOut(used);
        codeLabel->setFont(f);
        codeLabel->setStyleSheet(
            used ? QStringLiteral("color: %1;")
                       .arg(ui::Theme::css(ui::Theme::withAlpha(ui::Theme::text(), 90)))
                 : QStringLiteral("color: %1;").arg(ui::Theme::css(ui::Theme::text())));
        row->addWidget(codeLabel, 1);
        // Used codes get a "KULLANILDI" label and no copy button, so only available codes can be
        // copied one by one.
        if (used) {
            row->addWidget(text(QStringLiteral("KULLANILDI"), ui::Theme::bodyFont(9, QFont::Black),
                                ui::Theme::red()));
        } else {
            auto *copy = new QToolButton;
            copy->setObjectName(QStringLiteral("codeCopy"));
            copy->setIcon(ui::MaterialIcon::icon(QStringLiteral("content_copy"),
                                                 ui::Theme::textSecondary(), 16));
            copy->setToolTip(QStringLiteral("Kodu Kopyala"));
            copy->setAutoRaise(true);
            // The code is captured by value, so the button copies the text shown on its tile even
            // after m_codes is replaced.
            connect(copy, &QToolButton::clicked, this, [this, code] {
                QApplication::clipboard()->setText(code);
                message(code + QStringLiteral(" panoya kopyalandı! ✅"), 2000);
            });
            row->addWidget(copy);
        }
        grid->addWidget(tile, i / 3, i % 3);
    }
    layout->addWidget(tiles);

    auto *buttons = new QHBoxLayout;
    auto *copyAllButton = button(QStringLiteral("TÜM KODLARI KOPYALA"), ui::Theme::cyan(), false);
    copyAllButton->setObjectName(QStringLiteral("profileCopyAll"));
    connect(copyAllButton, &QPushButton::clicked, this, &ProfileSettingsDialog::copyAll);
    auto *renew = button(QStringLiteral("YENİ 6 KOD SETİ ÜRET"), ui::Theme::amber(), false);
    renew->setObjectName(QStringLiteral("profileRenewCodes"));
    // Regeneration passes true, so the user must confirm before the current codes are replaced.
    connect(renew, &QPushButton::clicked, this, [this] { createCodes(true); });
    buttons->addWidget(copyAllButton);
    buttons->addWidget(renew);
    buttons->addStretch(1);
    auto *buttonRow = new QWidget;
    buttonRow->setLayout(buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buttonRow);
    relayout();
}

void ProfileSettingsDialog::message(const QString &t, int durationMs)
{
    // Messages are dropped once the sheet is closed, so a late coroutine or click cannot show a
    // bar on a dismissed dialog.
    if (isOpen())
        ui::TransientMessageBar::show(this, t, ui::TransientMessageBar::Kind::Success, durationMs);
}

void ProfileSettingsDialog::copyAll()
{
    // The text includes used codes as well, each marked with its status.
    QApplication::clipboard()->setText(copyAllText(m_codes));
    message(QStringLiteral("Tüm kurtarma kodları kopyalandı! ✅"), 4000);
}

void ProfileSettingsDialog::createCodes(bool ask)
{
    // Parameters rather than captures, for the same frame-lifetime reason as in open(); the
    // QPointer turns null if the dialog is destroyed during an await.
    auto task = [](QPointer<ProfileSettingsDialog> self, QString uid,
                   bool ask) -> QCoro::Task<void> {
        if (ask) {
            auto question
                = ui::ConfirmSheet::ask(self, QString::fromUtf8("Yeni Kurtarma Kodları?"),
                                        QString::fromUtf8(
                                            "Yeni 6 adet kurtarma kodu üretildiğinde, önceki tüm "
                                            "kurtarma kodlarınız ANINDA GEÇERSİZ olacaktır.\n\n"
                                            "Onaylıyor musunuz?"),
                                        QString::fromUtf8("İPTAL"),
                                        QString::fromUtf8("YENİ KODLARI ÜRET"), ui::Theme::amber());
            const bool yes = co_await question;
            // Stops if the user declines or if the dialog was destroyed while the question was
            // open.
            if (!yes || !self)
                co_return;
        }
        QList<services::RecoveryCode> created;
        try {
            auto generate = services::RecoveryCodeService::generateAndSaveNewCodes(uid);
            // Any std::exception from generating or saving ends the task with m_codes and the
            // shown tiles unchanged.
            created = co_await generate;
        } catch (const std::exception &e) {
            // No message: the dialog stays as it was.
            qWarning().noquote() << "❌ Kurtarma kodları üretilemedi:" << e.what();
            co_return;
        }
        // The dialog may have closed while the codes were saved; the codes remain saved, but
        // nothing is redrawn or shown.
        if (!self)
            co_return;
        firestore::Array codes;
        for (const services::RecoveryCode &code : created)
            codes << Value(code.toMap());
        // The whole list is replaced by the returned codes, and the redraw recomputes the counter
        // from them.
        self->m_codes = codes;
        self->showCodes();
        // The wording depends on whether earlier codes were replaced (ask) or this was the first
        // set.
        self->message(ask ? QString::fromUtf8("Yeni 6 adet kurtarma kodu üretildi ve eskiler "
                                              "geçersiz kılındı! ✅")
                          : QString::fromUtf8("6 adet kurtarma kodu başarıyla üretildi ve "
                                              "hesabınıza tanımlandı! ✅"),
                      4000);
    };
    task(QPointer<ProfileSettingsDialog>(this), m_uid, ask);
}

void ProfileSettingsDialog::save()
{
    // Trimmed first, so a name of only spaces is treated as empty and the click does nothing,
    // without a message.
    const QString name = m_name->text().trimmed();
    if (name.isEmpty())
        return;
    if (!services::Backends::hasDatabase())
        return;
    auto task = [](QPointer<ProfileSettingsDialog> self, QString uid,
                   QString name) -> QCoro::Task<void> {
        // The account rename runs first when an auth instance exists, and its failure is only
        // logged; the profile documents are written either way.
        if (auth::Auth *auth = auth::Auth::instance()) {
            try {
                auto rename = auth->updateDisplayName(name);
                co_await rename;
            } catch (const std::exception &e) {
                // Ignored: the documents are still written.
                qWarning().noquote() << "⚠️ Hesap adı güncellenemedi:" << e.what();
            }
        }
        try {
            // The private profile is written first. If it fails, the public profile is not
            // touched; if the public write fails, the private change stays. Either failure leaves
            // the dialog open.
            auto update = services::UserProfileStore::update(uid, nameFields(name));
            co_await update;
            // Looked up again: the database may have closed during the first write.
            const firestore::DocumentReference publicProfile = services::Backends::database().doc(
                QString::fromLatin1("public_profiles/") + uid);
            // Writes only the displayName field to "public_profiles/<uid>", with true as set()'s
            // second argument.
            auto merge = publicProfile.set(nameFields(name), true);
            co_await merge;
        } catch (const FirestoreException &e) {
            qWarning().noquote() << "❌ Profil güncellenemedi:" << e.text();
            co_return;
        }
        // If the user closed the sheet during the writes, the task ends silently, with no
        // dismissal and no message.
        if (!self || !self->isOpen())
            co_return;
        // The dashboard pointer is taken before dismiss(), so the success message can still be
        // shown on the dashboard once the sheet is gone.
        const QPointer<AdminDashboard> dashboard = self->m_dashboard;
        self->dismiss();
        if (dashboard) {
            ui::TransientMessageBar::show(dashboard,
                                          QString::fromUtf8("Profil bilgileriniz başarıyla "
                                                            "güncellendi! ✅"),
                                          ui::TransientMessageBar::Kind::Success, 4000);
        }
    };
    task(QPointer<ProfileSettingsDialog>(this), m_uid, name);
}

} // namespace veltora::dashboard
