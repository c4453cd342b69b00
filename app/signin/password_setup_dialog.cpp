/*
 * A modal sheet that makes a signed-in staff member replace a temporary password, in a
 * first-sign-in variant that also creates recovery codes and a forced-change variant. The
 * constructor builds two fields, a six-row rule checklist and the buttons. Each edit calls
 * refresh, which redraws everything from the field text, m_saving and m_error. The save coroutine
 * validates, tries the client password change, falls back to a server-side change, clears the
 * profile flags and closes through closeThroughButton, the only way the sheet accepts a close.
 */
#include "app/signin/password_setup_dialog.h"

#include "app/services/backends.h"
#include "app/services/user_profile_store.h"

#include "app/session/user_profile.h"
#include "app/signin/password_rules.h"
#include "app/signin/sign_in_style.h"
#include "app/ui/admin_primary_button.h"
#include "app/ui/material_icon.h"
#include "app/ui/theme.h"
#include "app/ui/time_limit.h"
#include "app/ui/transient_message_bar.h"

#include "app/services/admin_auth_service.h"
#include "app/services/error_text.h"
#include "app/services/recovery_code_service.h"
#include "app/services/service_exception.h"

#include "platform/auth/auth.h"
#include "platform/firestore/firestore.h"

#include <QAction>
#include <QCloseEvent>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace veltora::signin {

namespace {

constexpr int kRuleIconSize = 16;

QString ruleIcon(PasswordRules::Look look)
{
    // NotMet breaks out instead of returning, so it and any value outside the three named ones
    // share the cancel icon below.
    switch (look) {
    case PasswordRules::Look::Neutral:
        return QStringLiteral("radio_button_unchecked");
    case PasswordRules::Look::Met:
        return QStringLiteral("check_circle");
    case PasswordRules::Look::NotMet:
        break;
    }
    return QStringLiteral("cancel");
}

// Same layout as ruleIcon: NotMet and anything unlisted fall through to red.
QColor ruleColor(PasswordRules::Look look)
{
    switch (look) {
    case PasswordRules::Look::Neutral:
        return ui::Theme::textTertiary();
    case PasswordRules::Look::Met:
        return ui::Theme::green();
    case PasswordRules::Look::NotMet:
        break;
    }
    return ui::Theme::red();
}

} // namespace

PasswordSetupDialog::PasswordSetupDialog(Kind kind, const QString &uid,
                                         const QString &signInPassword, QWidget *anchor)
    : ui::ModalSheet(anchor, ui::Theme::dialogBackground())
    , m_kind(kind)
    , m_uid(uid)
    , m_signInPassword(signInPassword)
    , m_anchor(anchor)
{
    // The kind picks the object name, the intro block, the error icon, the recovery-code notice
    // and both button labels; the title is shared.
    const bool first = kind == Kind::FirstSignIn;
    setObjectName(first ? QStringLiteral("FirstLoginPasswordDialog")
                        : QStringLiteral("MustChangePasswordDialog"));
    const QString title = QStringLiteral("İlk Giriş: Kalıcı Şifrenizi Belirleyin");
    QVBoxLayout *column = SignInStyle::sheetColumn(this, 560, 12);
    // The column's parent widget is kept and handed to setSheetContent with the button row once
    // everything is built.
    QWidget *content = column->parentWidget();

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(
        SignInStyle::icon(QStringLiteral("security"), ui::Theme::signInAccent(), 26, this));
    auto *titleLabel = SignInStyle::label(title, ui::Theme::headingFont(17, QFont::ExtraBold),
                                          ui::Theme::text(), this);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleRow->addWidget(titleLabel, 1);
    column->addLayout(titleRow);

    if (first) {
        auto *intro = SignInStyle::label(
            QStringLiteral("Hoş geldiniz! Hesabınız tek kullanımlık geçici bir şifre ile "
                           "tanımlandı. Güvenliğiniz için lütfen her zaman kullanacağınız "
                           "kalıcı şifrenizi belirleyiniz."),
            ui::Theme::bodyFont(13), ui::Theme::textSecondary(), this);
        intro->setObjectName(QStringLiteral("intro"));
        column->addWidget(intro);
    } else {
        QFrame *info = SignInStyle::box(QStringLiteral("introBox"),
                                        ui::Theme::withOpacity(ui::Theme::blue(), 0.10),
                                        ui::Theme::withOpacity(ui::Theme::blue(), 0.35), 12, this);
        auto *infoRow = new QHBoxLayout(info);
        infoRow->setContentsMargins(14, 12, 14, 12);
        infoRow->addWidget(SignInStyle::icon(QStringLiteral("info"), ui::Theme::blue(), 20, info),
                           0, Qt::AlignTop);
        auto *intro = SignInStyle::label(
            QStringLiteral("Hesabınız tek kullanımlık geçici bir şifre ile tanımlandı. "
                           "Güvenliğiniz için lütfen kendi belirleyeceğiniz kalıcı şifrenizi "
                           "giriniz."),
            ui::Theme::bodyFont(13), ui::Theme::textSecondary(), info);
        intro->setObjectName(QStringLiteral("intro"));
        infoRow->addWidget(intro, 1);
        column->addWidget(info);
    }

    // The error box is built for both kinds but shown by refresh only while m_error is non-empty;
    // only the forced-change variant gets the leading icon.
    m_errorBox = SignInStyle::box(QStringLiteral("errorBox"),
                                  ui::Theme::withOpacity(ui::Theme::red(), 0.12),
                                  ui::Theme::withOpacity(ui::Theme::red(), 0.45), 10, this);
    auto *errorRow = new QHBoxLayout(m_errorBox);
    errorRow->setContentsMargins(12, 10, 12, 10);
    if (!first)
        errorRow->addWidget(SignInStyle::icon(QStringLiteral("error_outline"), ui::Theme::red(), 18,
                                              m_errorBox),
                            0, Qt::AlignTop);
    m_errorLabel = SignInStyle::label(QString(), ui::Theme::bodyFont(12, QFont::Bold),
                                      ui::Theme::rose(), m_errorBox);
    m_errorLabel->setObjectName(QStringLiteral("errorText"));
    errorRow->addWidget(m_errorLabel, 1);
    column->addWidget(m_errorBox);

    column->addWidget(SignInStyle::label(QStringLiteral("YENİ KALICI ŞİFRE"),
                                         ui::Theme::labelFont(), ui::Theme::textTertiary(), this));
    m_password = makeField(QStringLiteral("lock"));
    m_password->setObjectName(QStringLiteral("newPassword"));
    column->addWidget(m_password);
    column->addWidget(SignInStyle::label(QStringLiteral("YENİ ŞİFRE TEKRAR"),
                                         ui::Theme::labelFont(), ui::Theme::textTertiary(), this));
    m_repetition = makeField(QStringLiteral("lock_reset"));
    m_repetition->setObjectName(QStringLiteral("repeatPassword"));
    column->addWidget(m_repetition);

    m_rulesBox = new QFrame(this);
    m_rulesBox->setObjectName(QStringLiteral("rulesBox"));
    auto *rules = new QVBoxLayout(m_rulesBox);
    rules->setContentsMargins(14, 12, 14, 12);
    rules->setSpacing(6);
    auto *headingRow = new QHBoxLayout;
    headingRow->setSpacing(8);
    m_rulesMark = new QLabel(m_rulesBox);
    m_rulesMark->setFixedSize(18, 18);
    headingRow->addWidget(m_rulesMark);
    m_rulesHeading = SignInStyle::label(QStringLiteral("ŞİFRE GÜVENLİK KURALLARI"),
                                        ui::Theme::labelFont(), ui::Theme::textSecondary(),
                                        m_rulesBox, false);
    m_rulesHeading->setObjectName(QStringLiteral("rulesHeading"));
    headingRow->addWidget(m_rulesHeading, 1);
    rules->addLayout(headingRow);
    // Evaluating empty text is used only for the rule labels and their count. refresh later
    // indexes m_ruleMarks and m_ruleTexts by position in evaluate's list, so the rows must stay in
    // that order.
    const QList<PasswordRules::Rule> initial = PasswordRules::evaluate({}, {});
    for (int i = 0; i < initial.size(); ++i) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        auto *mark = new QLabel(m_rulesBox);
        mark->setFixedSize(kRuleIconSize, kRuleIconSize);
        row->addWidget(mark);
        auto *text = SignInStyle::label(initial.at(i).listText, ui::Theme::bodyFont(12),
                                        ui::Theme::textTertiary(), m_rulesBox, false);
        text->setObjectName(QStringLiteral("rule%1").arg(i));
        row->addWidget(text, 1);
        rules->addLayout(row);
        m_ruleMarks.append(mark);
        m_ruleTexts.append(text);
    }
    column->addWidget(m_rulesBox);

    if (first) {
        QFrame *info = SignInStyle::box(QStringLiteral("codesInfo"),
                                        ui::Theme::withOpacity(ui::Theme::green(), 0.08),
                                        ui::Theme::withOpacity(ui::Theme::green(), 0.35), 12, this);
        auto *infoRow = new QHBoxLayout(info);
        infoRow->setContentsMargins(14, 12, 14, 12);
        infoRow->addWidget(SignInStyle::icon(QStringLiteral("verified_user"), ui::Theme::green(),
                                             20, info),
                           0, Qt::AlignTop);
        infoRow->addWidget(SignInStyle::label(QStringLiteral(
                                                  "Acil durumlarda e-postanıza ulaşılamasa dahi "
                                                  "giriş yapabilmeniz için hesabınıza 6 adet tek "
                                                  "kullanımlık Kurtarma Kodu (AAAA-5555) sistem "
                                                  "tarafından otomatik tanımlanacaktır."),
                                              ui::Theme::bodyFont(12), ui::Theme::textSecondary(),
                                              info),
                           1);
        column->addWidget(info);
    }

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_leave = SignInStyle::textButton(first ? QStringLiteral("İPTAL / ÇIKIŞ YAP")
                                            : QStringLiteral("ÇIKIŞ YAP"),
                                      QStringLiteral("logout"),
                                      first ? ui::Theme::textSecondary() : ui::Theme::red(), this);
    m_leave->setObjectName(QStringLiteral("leave"));
    connect(m_leave, &QPushButton::clicked, this, &PasswordSetupDialog::leave);
    buttons->addWidget(m_leave);
    // The press handler starts the save coroutine without keeping its task; save returns at once
    // while m_saving is set, so repeated presses start one save.
    m_save = new ui::AdminPrimaryButton({.label = first
                                                      ? QStringLiteral("KAYDET VE PANELE GİRİŞ YAP")
                                                      : QStringLiteral("KAYDET VE PANELE BAŞLA"),
                                         .icon = QStringLiteral("check_circle"),
                                         .onPressed =
                                             [this] {
                                                 save();
                                             }},
                                        this);
    m_save->setObjectName(QStringLiteral("save"));
    buttons->addWidget(m_save, 1);

    // Both fields feed refresh, because rules 1 to 5 follow the first field and rule 6 compares
    // the two.
    connect(m_password, &QLineEdit::textChanged, this, &PasswordSetupDialog::refresh);
    connect(m_repetition, &QLineEdit::textChanged, this, &PasswordSetupDialog::refresh);
    // One refresh before showing sets every mark, the button colour and the hidden error box.
    refresh();
    SignInStyle::setSheetContent(this, content, buttons);
    // Dismissing on the anchor's destruction keeps the sheet from outliving the widget it was
    // opened over.
    if (anchor)
        connect(anchor, &QObject::destroyed, this, &ui::ModalSheet::dismiss);
}

// Builds a masked password input with a decorative leading icon and a trailing eye action. The
// toggle's lambda uses the field as its context, so the connection ends when the field does.
QLineEdit *PasswordSetupDialog::makeField(const QString &leadingIcon)
{
    auto *field = new QLineEdit(this);
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(QStringLiteral("••••••••"));
    field->setMinimumHeight(46);
    field->setFont(ui::Theme::bodyFont(14));
    field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %3;"
                                        " border: 1px solid %2; border-radius: 12px;"
                                        " padding: 0 10px; lineedit-password-character: 8226; }")
                             .arg(ui::Theme::css(ui::Theme::inputFill()),
                                  ui::Theme::css(ui::Theme::hairline()),
                                  ui::Theme::css(ui::Theme::text())));
    field->addAction(ui::MaterialIcon::icon(leadingIcon, ui::Theme::textTertiary(), 18),
                     QLineEdit::LeadingPosition);
    QAction *toggle = field->addAction(ui::MaterialIcon::icon(QStringLiteral("visibility"),
                                                              ui::Theme::textTertiary(), 18),
                                       QLineEdit::TrailingPosition);
    toggle->setObjectName(QStringLiteral("toggleVisibility"));
    connect(toggle, &QAction::triggered, field, [field, toggle] {
        // The current mode is read at each click, so the toggle flips between masked and plain
        // text and shows visibility_off while text is visible.
        const bool hidden = field->echoMode() == QLineEdit::Password;
        field->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
        toggle->setIcon(ui::MaterialIcon::icon(hidden ? QStringLiteral("visibility_off")
                                                      : QStringLiteral("visibility"),
                                               ui::Theme::textTertiary(), 18));
    });
    return field;
}

PasswordSetupDialog *PasswordSetupDialog::open(Kind kind, const QString &uid, QWidget *parent,
                                               const QString &signInPassword)
{
    auto *dialog = new PasswordSetupDialog(kind, uid, signInPassword, parent);
    // The call is qualified because the static open declared by this class hides the base class's
    // open; the unqualified name would find only the static one.
    dialog->ModalSheet::open();
    dialog->m_password->setFocus();
    return dialog;
}

// Recomputes all visible state on each call: rule marks and fonts from evaluate, the box frame and
// heading from allMet, the button's colour, loading state and label from m_saving, and the error
// box from m_error. Callers change state and call it rather than patching single widgets.
void PasswordSetupDialog::refresh()
{
    const QList<PasswordRules::Rule> rules = PasswordRules::evaluate(m_password->text(),
                                                                     m_repetition->text());
    for (int i = 0; i < rules.size(); ++i) {
        const PasswordRules::Look look = rules.at(i).look;
        m_ruleMarks.at(i)->setPixmap(
            ui::MaterialIcon::icon(ruleIcon(look), ruleColor(look), kRuleIconSize)
                .pixmap(kRuleIconSize, kRuleIconSize));
        QLabel *text = m_ruleTexts.at(i);
        QFont font = text->font();
        // Met rules are bold, and Neutral and NotMet go back to normal weight, so the font follows
        // the look in both directions.
        font.setBold(look == PasswordRules::Look::Met);
        text->setFont(font);
        // A style sheet of its own: the box's style sheet would override a palette.
        text->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(ruleColor(look))));
    }

    // allMet needs all six looks Met, so an empty repetition (Neutral) keeps the frame
    // hairline-coloured and the button graphite.
    const bool allMet = PasswordRules::allMet(rules);
    const QColor frame = allMet ? ui::Theme::green() : ui::Theme::hairline();
    m_rulesBox->setStyleSheet(
        QStringLiteral("QFrame#rulesBox { background: %1;"
                       " border: 1px solid %2; border-radius: 12px; }")
            .arg(ui::Theme::css(ui::Theme::inputFill()), ui::Theme::css(frame)));
    const QColor headingColor = allMet ? ui::Theme::green() : ui::Theme::textSecondary();
    m_rulesMark->setPixmap(
        ui::MaterialIcon::icon(allMet ? QStringLiteral("verified") : QStringLiteral("shield"),
                               headingColor, 18)
            .pixmap(18, 18));
    m_rulesHeading->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(headingColor)));

    // The panel's accent, dark enough for the button's white label.
    m_save->setColor(allMet ? ui::Theme::indigo() : ui::Theme::graphite());
    m_save->setLoading(m_saving);
    m_save->setText(m_saving ? QStringLiteral("KAYDEDİLİYOR...")
                             : (m_kind == Kind::FirstSignIn
                                    ? QStringLiteral("KAYDET VE PANELE GİRİŞ YAP")
                                    : QStringLiteral("KAYDET VE PANELE BAŞLA")));
    // Leaving is disabled during a save, so the sheet cannot be closed while the coroutine may
    // still write to it.
    m_leave->setEnabled(!m_saving);

    m_errorLabel->setText(m_error);
    m_errorBox->setVisible(!m_error.isEmpty());
}

// Stores the message and redraws; an empty string hides the error box.
void PasswordSetupDialog::setError(const QString &text)
{
    m_error = text;
    refresh();
}

// m_closing is never reset, so once a button has started the close, any later close event is
// accepted.
void PasswordSetupDialog::closeEvent(QCloseEvent *event)
{
    // Only the dialog's own buttons close it.
    if (m_closing)
        ui::ModalSheet::closeEvent(event);
    else
        event->ignore();
}

// m_closing is set before dismiss so that closeEvent lets through any close event that follows.
void PasswordSetupDialog::closeThroughButton()
{
    m_closing = true;
    dismiss();
}

// The sheet closes before the signal is emitted, so the receiver of leaveRequested, such as the
// sign-out passed to checkMustChangePassword, runs with the sheet already dismissed.
void PasswordSetupDialog::leave()
{
    if (m_saving)
        return;
    closeThroughButton();
    emit leaveRequested();
}

QCoro::Task<void> PasswordSetupDialog::save()
{
    // A second call while the first is still awaiting returns here without side effects.
    if (m_saving)
        co_return;
    const QString typed = m_password->text();
    // Validation uses the raw text; saveError trims on its own, so its verdict matches the live
    // list's content rules.
    if (const std::optional<QString> problem = PasswordRules::saveError(typed,
                                                                        m_repetition->text())) {
        setError(*problem);
        co_return;
    }
    // The stored password is the trimmed text, the same string rules 1 to 5 were checked on.
    const QString newPassword = typed.trimmed();
    // Members are copied to locals before the first await, because the sheet can be destroyed
    // while suspended. After that only these copies and the guarded self and host may be used.
    const Kind kind = m_kind;
    const QString uid = m_uid;
    const QString signInPassword = m_signInPassword;
    QPointer<PasswordSetupDialog> self(this);
    QPointer<QWidget> host = m_anchor;
    // m_saving is set and refresh called before any await, so the button shows its loading label
    // and leaving stays blocked for the whole operation.
    m_saving = true;
    m_error.clear();
    refresh();

    try {
        const std::optional<auth::AuthUser> user = services::Backends::currentUser();
        bool changed = false;
        if (user) {
            // Reauthentication runs only on first sign-in with an email and the sign-in password
            // at hand. A failure or timeout is only logged, and the update below is tried anyway.
            if (kind == Kind::FirstSignIn && !user->email.isEmpty() && !signInPassword.isEmpty()) {
                try {
                    auto reauthenticate = ui::TimeLimit::await(services::Backends::accounts()
                                                                   .reauthenticate(user->email,
                                                                                   signInPassword),
                                                               kReauthenticateLimitMs);
                    co_await reauthenticate;
                } catch (const std::exception &e) {
                    qDebug().noquote()
                        << "Sessiz yetkilendirme uyarısı: " + services::ErrorText::of(e);
                }
            }
            try {
                // Looked up again: the client may have gone during the first await.
                auto change = ui::TimeLimit::await(services::Backends::accounts().updatePassword(
                                                       newPassword),
                                                   kClientChangeLimitMs);
                // A failure or timeout here leaves changed false, which hands the work to the
                // server-side change below instead of ending the save.
                co_await change;
                changed = true;
            } catch (const std::exception &e) {
                qDebug().noquote()
                    << "İstemci şifre güncelleme hatası: " + services::ErrorText::of(e)
                           + ". Hizmet hesabı deneniyor...";
            }
        }
        // Also reached with no current user; then the server-side change by uid is the only one
        // tried.
        if (!changed) {
            auto direct = services::AdminAuthService::updateUserPasswordDirectly(newPassword, uid);
            // A false result becomes an exception, so it ends in the shared catch and shows
            // kNotChangedMessage in the error box.
            const bool set = co_await direct;
            // Whoever is signed in, nothing is marked done unless a road set the password.
            if (!set)
                throw services::ServiceException(kNotChangedMessage);
        }

        const firestore::DocumentReference profile = services::UserProfileStore::document(uid);
        // Recovery codes are generated and saved before the profile write, so a failure there
        // leaves the first-login flags set and the sheet open with an error.
        if (kind == Kind::FirstSignIn) {
            auto generate = services::RecoveryCodeService::generateAndSaveNewCodes(uid);
            const QList<services::RecoveryCode> codes = co_await generate;
            const firestore::Map fields{
                {QStringLiteral("mustChangePassword"), false},
                {QStringLiteral("isFirstLogin"), false},
                {QStringLiteral("needs2faVerification"), false},
                {QStringLiteral("lastSuccessfulLogin"), firestore::FieldValue::serverTimestamp()},
            };
            // The first-sign-in write uses set with a second argument of true, and the forced
            // change uses update; both clear mustChangePassword and isFirstLogin.
            auto write = profile.set(fields, true);
            co_await write;
            // If the sheet was destroyed during the awaits, nothing is closed or emitted, although
            // the password and profile are already written.
            if (self) {
                self->closeThroughButton();
                emit self->passwordSet(codes);
            }
        } else {
            const firestore::Map fields{
                {QStringLiteral("mustChangePassword"), false},
                {QStringLiteral("isFirstLogin"), false},
                {QStringLiteral("updatedAt"), firestore::FieldValue::serverTimestamp()},
            };
            auto write = profile.update(fields);
            co_await write;
            if (self) {
                self->closeThroughButton();
                // The success bar goes to the host captured before the awaits, or to null if that
                // widget is gone.
                ui::TransientMessageBar::show(host ? host.data() : nullptr,
                                              QStringLiteral("Kalıcı şifreniz başarıyla "
                                                             "kaydedildi! 🎉"),
                                              ui::TransientMessageBar::Kind::Success, 4000);
            }
        }
    } catch (const std::exception &e) {
        // Only the failure path resets m_saving; on success the sheet is closing and the flag
        // stays set.
        if (self) {
            self->m_saving = false;
            self->setError(QStringLiteral("Hata oluştu: ") + services::ErrorText::of(e));
        }
    }
}

// Reads the signed-in user's profile and opens the forced-change variant over the dashboard when
// mustChangePassword or isFirstLogin is true. A missing user, a missing profile document or a
// destroyed dashboard opens nothing, and read errors are only logged.
QCoro::Task<void> PasswordSetupDialog::checkMustChangePassword(QWidget *dashboard,
                                                               std::function<void()> signOut)
{
    // The dashboard is held through QPointer and signOut is copied, because both are used after
    // the read is awaited.
    QPointer<QWidget> host = dashboard;
    const std::function<void()> onLeave = signOut;
    const std::optional<auth::AuthUser> user = services::Backends::currentUser();
    if (!user)
        co_return;
    const QString uid = user->uid;
    try {
        auto read = services::UserProfileStore::read(uid);
        const firestore::DocumentSnapshot snapshot = co_await read;
        if (!snapshot.exists())
            co_return;
        const session::UserProfile profile(snapshot.data());
        if ((profile.mustChangePassword() || profile.isFirstLogin()) && host) {
            // No sign-in password is given here, and with ForcedChange save never reauthenticates
            // on this path.
            PasswordSetupDialog *dialog = open(Kind::ForcedChange, uid, host);
            // The sign-out is connected with the dashboard as context, so it no longer runs once
            // the dashboard is destroyed.
            if (onLeave)
                connect(dialog, &PasswordSetupDialog::leaveRequested, host.data(), onLeave);
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << "Şifre değişim kontrolü hatası: " + services::ErrorText::of(e);
    }
}

} // namespace veltora::signin
