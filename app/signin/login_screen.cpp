/*
 * Lays out the sign-in card and keeps it in step with two sign-in objects: PasswordSignIn runs the
 * address, password and mailed-code road, and QrSignIn runs the QR road. Both emit changed(),
 * which calls rebuild() to read their state back into the widgets. The card holds two stacked
 * columns: page 0 of each is the sign-in form and the QR panel, and page 1 is the second step,
 * made on first need. rebuild() alone chooses pages and refreshes texts, and resizeEvent()
 * switches between a wide two-column and a narrow stacked layout.
 */
#include "app/signin/login_screen.h"

#include "app/signin/audit_log_entry.h"
#include "app/signin/password_setup_dialog.h"
#include "app/signin/password_sign_in.h"
#include "app/signin/qr_code_view.h"
#include "app/signin/recovery_codes_dialog.h"
#include "app/signin/sign_in_style.h"
#include "app/signin/update_dialog.h"
#include "app/ui/admin_primary_button.h"
#include "app/ui/material_icon.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include "app/signin/audit_log_store.h"

#include "app/session/session_state.h"
#include "app/session/user_profile.h"
#include "app/session/user_role.h"

#include "app/services/backends.h"
#include "app/services/email_otp_service.h"
#include "app/services/error_text.h"
#include "app/services/recovery_code_service.h"
#include "app/services/sign_in_request_store.h"
#include "app/services/user_profile_store.h"

#include "platform/auth/auth.h"
#include "platform/firestore/firestore.h"
#include "platform/mail/mail_sender.h"
#include "platform/preferences/preferences.h"
#include "platform/settings/app_identity.h"

#include <QAction>
#include <QCheckBox>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace veltora::signin {

namespace {

// The arguments fill, in order, the field colour, the hairline border, the focused border at 60%
// accent and the text colour.
QString lineEditStyle()
{
    return QStringLiteral("QLineEdit { background: %1; color: %4; border: 1px solid %2;"
                          " border-radius: 14px; padding: 0 14px;"
                          " lineedit-password-character: 8226; }"
                          "QLineEdit:focus { border: 1px solid %3; }")
        .arg(ui::Theme::css(ui::Theme::inputFill()), ui::Theme::css(ui::Theme::hairline()),
             ui::Theme::css(ui::Theme::withOpacity(ui::Theme::signInAccent(), 0.6)),
             ui::Theme::css(ui::Theme::text()));
}

QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    return SignInStyle::label(text, ui::Theme::bodyFont(12, QFont::Bold),
                              ui::Theme::textSecondary(), parent, false);
}

/// A new page of a stack, added while it is still empty. A stack shows the first page it
/// gets at once, and a page shown before the screen is laid out at the stack's provisional
/// size: every text on it would be measured and broken into lines for that size as well.
/// A page made inside its stack is also styled once, not again when it moves into it.
QWidget *addEmptyPage(QStackedWidget *stack, const QString &name)
{
    auto *page = new QWidget(stack);
    page->setObjectName(name);
    stack->addWidget(page);
    return page;
}

/// A column filling the whole of one of the card's pages.
QVBoxLayout *bareColumn(QWidget *page, int spacing)
{
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

/// A sign-in text field in the card's style, with an icon at its leading edge.
QLineEdit *iconField(const QString &name, const QString &placeholder, const QString &icon,
                     QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    field->setMinimumHeight(50);
    field->setFont(ui::Theme::bodyFont(14));
    field->setStyleSheet(lineEditStyle());
    field->addAction(ui::MaterialIcon::icon(icon, ui::Theme::textTertiary(), 18),
                     QLineEdit::LeadingPosition);
    return field;
}

} // namespace

LoginScreen::LoginScreen(const session::PeriodicTimerFactory &timers, QWidget *parent)
    : QWidget(parent)
    , m_timers(timers)
{
    setObjectName(QStringLiteral("LoginScreen"));
    // Without a factory the screen makes real PeriodicTimers; the same factory is handed to both
    // sign-in objects.
    if (!m_timers)
        m_timers = [](QObject *owner) {
            return new session::PeriodicTimer(owner);
        };
    m_qr = new QrSignIn(m_timers, this);
    // Every state change of the QR road is shown through one full rebuild().
    connect(m_qr, &QrSignIn::changed, this, [this] { rebuild(); });
    connect(m_qr, &QrSignIn::notice, this,
            [this](const QString &text, SignInTone tone) { showSnackBar(text, tone); });
    m_password = new PasswordSignIn(m_timers, this);
    connect(m_password, &PasswordSignIn::changed, this, [this] { rebuild(); });
    connect(m_password, &PasswordSignIn::notice, this,
            [this](const QString &text, SignInTone tone) { showSnackBar(text, tone); });
    // The address is remembered, or forgotten, at the moment PasswordSignIn takes the credentials,
    // not when the box is ticked.
    connect(m_password, &PasswordSignIn::credentialsTaken, this, [this] { saveRememberedEmail(); });
    // Entering the second step halts the QR road, makes the second-step pages if they do not exist
    // yet, and gives the code field an empty, focused start.
    connect(m_password, &PasswordSignIn::secondStepStarted, this, [this] {
        m_qr->stop();
        ensureSecondStep();
        m_codeField->clear();
        m_codeField->setFocus();
    });
    // The code field may not exist yet, hence the check before clearing a rejected entry.
    connect(m_password, &PasswordSignIn::entryRejected, this, [this] {
        if (m_codeField)
            m_codeField->clear();
    });
    connect(m_password, &PasswordSignIn::secondStepPassed, this, [this] { m_qr->stop(); });
    connect(m_password, &PasswordSignIn::passwordSetupNeeded, this,
            &LoginScreen::showFirstLoginPasswordSetupDialog);
    // Leaving the second step empties the code field and starts the QR road again, which
    // secondStepStarted had stopped.
    connect(m_password, &PasswordSignIn::secondStepEnded, this, [this] {
        if (m_codeField)
            m_codeField->clear();
        m_qr->start();
    });
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::Theme::background());
    setPalette(pal);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("loginScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea#loginScroll { background: transparent; }"));
    outer->addWidget(scroll);

    // Made without a parent: setWidget() below gives it to the scroll area, which resizes it with
    // itself because widgetResizable is on.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("loginPage"));
    page->setAutoFillBackground(true);
    page->setPalette(pal);
    scroll->setWidget(page);
    auto *pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(24, 24, 24, 24);
    // Stretches above and below centre the card vertically when the window is taller than the
    // card.
    pageColumn->addStretch(1);
    // What the cloud database's state stops: no sign-in gets through while it is out of
    // reach or its project is not there.
    m_databaseLine = new QLabel(page);
    m_databaseLine->setObjectName(QStringLiteral("databaseLine"));
    m_databaseLine->setTextFormat(Qt::PlainText);
    m_databaseLine->setWordWrap(true);
    m_databaseLine->setAlignment(Qt::AlignCenter);
    m_databaseLine->setFont(ui::Theme::bodyFont(13, QFont::DemiBold));
    m_databaseLine->setStyleSheet(QStringLiteral("QLabel#databaseLine { color: %1; }")
                                      .arg(ui::Theme::css(ui::Theme::amber())));
    // Its room below is its own: hidden, the card stands where it always does.
    m_databaseLine->setContentsMargins(0, 0, 0, 12);
    m_databaseLine->hide();
    pageColumn->addWidget(m_databaseLine);
    auto *pageRow = new QHBoxLayout;
    pageRow->addStretch(1);

    m_card = SignInStyle::box(QStringLiteral("loginCard"), ui::Theme::surface(),
                              ui::Theme::hairline(), 28, page);
    // Expanding up to kCardMaxWidth, the card grows with the window and then stops.
    m_card->setMaximumWidth(kCardMaxWidth);
    m_card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_cardLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_card);
    m_cardLayout->setContentsMargins(40, 40, 40, 40);
    m_cardLayout->setSpacing(36);

    m_leftStack = new QStackedWidget(m_card);
    m_leftStack->setObjectName(QStringLiteral("leftColumn"));
    // The second step's pages are made when it first opens (ensureSecondStep()): the first
    // frame shows the address and password form and the QR road only.
    buildLoginForm(m_leftStack);
    m_rule = new QFrame(m_card);
    m_rule->setObjectName(QStringLiteral("columnRule"));
    m_rule->setStyleSheet(QStringLiteral("QFrame#columnRule { background: %1; border: none; }")
                              .arg(ui::Theme::css(ui::Theme::hairline())));
    m_rightStack = new QStackedWidget(m_card);
    m_rightStack->setObjectName(QStringLiteral("rightSide"));
    buildQrPanel(m_rightStack);
    m_cardLayout->addWidget(m_leftStack);
    m_cardLayout->addWidget(m_rule);
    m_cardLayout->addWidget(m_rightStack);

    // Weights 1 : 100 : 1 give the card nearly all the spare width up to its maximum; past that,
    // the side stretches centre it.
    pageRow->addWidget(m_card, 100);
    pageRow->addStretch(1);
    pageColumn->addLayout(pageRow);
    pageColumn->addStretch(1);

    // The QR road (its session, live query, code and countdown) starts with the screen, so
    // that its first frame is the whole picture: a code drawn after it would be a second
    // frame, and the picture complete only then.
    m_qr->start();
    // The card starts wide; the first resizeEvent() switches it to the stacked layout when the
    // window is narrower than kWideLayoutMinWidth.
    applyLayout(true);
    // Only a present database has a backend to watch; showDatabaseState() runs once here for the
    // state as it is now, and again on every connection change.
    if (services::Backends::hasDatabase()) {
        firestore::FirestoreBackend *backend = services::Backends::database().backend();
        connect(backend, &firestore::FirestoreBackend::connectionChanged, this,
                &LoginScreen::showDatabaseState);
    }
    showDatabaseState();

    // Reading the remembered address needs the address field and the checkbox, so it comes after
    // both are built.
    loadRememberedEmail();
    // Its task is not awaited: the version check and the sign-out of a leftover account go on
    // after the constructor returns.
    initLoginState();
}

LoginScreen::~LoginScreen() = default;

void LoginScreen::showDatabaseState()
{
    QString text;
    if (services::Backends::hasDatabase()) {
        const firestore::FirestoreBackend *backend = services::Backends::database().backend();
        // A missing project outranks an unreachable database. With no database at all, or with
        // both checks passing, the text stays empty and the line is hidden.
        if (backend->isProjectMissing())
            text = services::ErrorText::missingProject();
        else if (!backend->isReachable())
            text = services::ErrorText::databaseUnreachable();
    }
    m_databaseLine->setText(text);
    m_databaseLine->setVisible(!text.isEmpty());
}

void LoginScreen::prepareIcons()
{
    // The address and password fields' icons, the eye of a hidden password, the QR badge's
    // shield and the refresh button.
    const QColor field = ui::Theme::textTertiary();
    const QColor accent = ui::Theme::signInAccent();
    // Names, colours and sizes match the icons that the address and password fields, the eye
    // action, the QR badge and the refresh buttons ask for later.
    ui::MaterialIcon::prepare({{QStringLiteral("mail_outline"), field, 18},
                               {QStringLiteral("lock_outline"), field, 18},
                               {QStringLiteral("visibility"), field, 18},
                               {QStringLiteral("shield"), accent, 14},
                               {QStringLiteral("refresh"), accent, 18}});
}

void LoginScreen::ensureSecondStep()
{
    // Only build2FaForm() sets m_codeField, so a set field means both second-step pages exist;
    // they land at index 1 of each stack, the index that rebuild() selects.
    if (m_codeField)
        return;
    m_leftStack->addWidget(build2FaForm());
    m_rightStack->addWidget(build2FaRightSideGuide());
}

void LoginScreen::ensureExpiredQrPage()
{
    // Index 1 of the QR stack is the ended-code page; a count above one means it has been made
    // already.
    if (m_qrStack->count() > 1)
        return;
    QFrame *expired = SignInStyle::box(QStringLiteral("qrExpired"), ui::Theme::inputFill(),
                                       ui::Theme::hairline(), 16, m_qrStack);
    auto *expiredColumn = new QVBoxLayout(expired);
    expiredColumn->setAlignment(Qt::AlignCenter);
    expiredColumn->addWidget(SignInStyle::icon(QStringLiteral("qr_code_2"),
                                               ui::Theme::withOpacity(ui::Theme::text(), 0.15), 96,
                                               expired),
                             0, Qt::AlignHCenter);
    auto *expiredText = SignInStyle::label(QStringLiteral("Süresi Doldu"),
                                           ui::Theme::bodyFont(14, QFont::Bold),
                                           ui::Theme::textSecondary(), expired, false);
    expiredText->setObjectName(QStringLiteral("qrExpiredText"));
    expiredColumn->addWidget(expiredText, 0, Qt::AlignHCenter);
    // Added as index 1, after the code box at index 0, in the stack whose fixed size both pages
    // share.
    m_qrStack->addWidget(expired);
}

void LoginScreen::buildLoginForm(QStackedWidget *stack)
{
    auto *form = addEmptyPage(stack, QStringLiteral("loginForm"));
    auto *column = bareColumn(form, 10);

    auto *heading = SignInStyle::label(QStringLiteral("Veltora - Yönetici Paneli"),
                                       ui::Theme::headingFont(22, QFont::ExtraBold),
                                       ui::Theme::text(), form);
    heading->setObjectName(QStringLiteral("formHeading"));
    column->addWidget(heading);
    column->addSpacing(14);

    column->addWidget(fieldLabel(QStringLiteral("E-Posta Adresi"), form));
    m_emailField = iconField(QStringLiteral("emailField"), QStringLiteral("yonetici@veltora.app"),
                             QStringLiteral("mail_outline"), form);
    column->addWidget(m_emailField);
    column->addSpacing(6);

    column->addWidget(fieldLabel(QStringLiteral("Yönetici Şifresi"), form));
    m_passwordField = iconField(QStringLiteral("passwordField"), QStringLiteral("••••••••••••"),
                                QStringLiteral("lock_outline"), form);
    // The trailing action starts without an icon; rebuild() gives it the eye that matches
    // m_obscurePassword.
    m_eyeAction = m_passwordField->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_eyeAction->setObjectName(QStringLiteral("togglePassword"));
    // The toggle only flips the flag; rebuild() applies the echo mode and swaps the icon.
    connect(m_eyeAction, &QAction::triggered, this, [this] {
        m_obscurePassword = !m_obscurePassword;
        rebuild();
    });
    // Enter is ignored while a sign-in is loading, so holding it down sends no second request.
    connect(m_passwordField, &QLineEdit::returnPressed, this, [this] {
        if (!m_password->isLoading())
            signInWithPassword();
    });
    column->addWidget(m_passwordField);

    m_rememberBox = new QCheckBox(QStringLiteral("Beni Hatırla (E-postayı kaydet)"), form);
    m_rememberBox->setObjectName(QStringLiteral("rememberMe"));
    m_rememberBox->setFont(ui::Theme::bodyFont(13));
    m_rememberBox->setCursor(Qt::PointingHandCursor);
    m_rememberBox->setStyleSheet(QStringLiteral("QCheckBox { color: %1; spacing: 8px; }")
                                     .arg(ui::Theme::css(ui::Theme::textSecondary())));
    // The box writes m_rememberMe, and rebuild() writes that back into the box under a signal
    // blocker, so the two never trigger each other in a loop.
    connect(m_rememberBox, &QCheckBox::toggled, this, [this](bool checked) {
        m_rememberMe = checked;
        rebuild();
    });
    column->addWidget(m_rememberBox);
    column->addSpacing(8);

    // The button's text is emptied while loading and restored by rebuild().
    m_loginButton = new ui::AdminPrimaryButton({.label = QStringLiteral("GİRİŞ YAP"),
                                                .icon = QStringLiteral("arrow_forward"),
                                                .onPressed = [this] { signInWithPassword(); },
                                                .color = ui::Theme::blue()},
                                               form);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    column->addWidget(m_loginButton);
    column->addSpacing(12);

    // The footer shows the panel version compiled into the program.
    auto *footer = SignInStyle::label(QStringLiteral("Veltora Yönetici Paneli • v")
                                          + QString::fromLatin1(settings::kPanelVersion),
                                      ui::Theme::bodyFont(11), ui::Theme::textFaint(), form);
    footer->setAlignment(Qt::AlignHCenter);
    footer->setObjectName(QStringLiteral("footer"));
    column->addWidget(footer);
    column->addStretch(1);
}

QWidget *LoginScreen::build2FaForm()
{
    // Made without a parent; ensureSecondStep() adds it to the left stack as page 1.
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("twoFactorForm"));
    auto *column = bareColumn(form, 10);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(
        SignInStyle::icon(QStringLiteral("shield"), ui::Theme::signInAccent(), 34, form));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = SignInStyle::label(QStringLiteral("GÜVENLİK DOĞRULAMASI"),
                                     ui::Theme::headingFont(19, QFont::ExtraBold),
                                     ui::Theme::text(), form);
    title->setObjectName(QStringLiteral("twoFactorTitle"));
    titles->addWidget(title);
    titles->addWidget(SignInStyle::label(QStringLiteral("İki Aşamalı Doğrulama (2FA)"),
                                         ui::Theme::bodyFont(12), ui::Theme::textSecondary(), form));
    header->addLayout(titles, 1);
    column->addLayout(header);
    column->addSpacing(6);

    QFrame *mailBox = SignInStyle::box(QStringLiteral("pendingEmailBox"), ui::Theme::inputFill(),
                                       ui::Theme::hairline(), 14, form);
    auto *mailColumn = new QVBoxLayout(mailBox);
    mailColumn->setContentsMargins(14, 12, 14, 12);
    mailColumn->setSpacing(8);
    auto *mailRow = new QHBoxLayout;
    mailRow->addWidget(
        SignInStyle::icon(QStringLiteral("mail"), ui::Theme::signInAccent(), 18, mailBox));
    m_pendingEmailLabel = SignInStyle::label(QString(), ui::Theme::bodyFont(14, QFont::Bold),
                                             ui::Theme::text(), mailBox, false);
    m_pendingEmailLabel->setObjectName(QStringLiteral("pendingEmail"));
    m_pendingEmailLabel->setMinimumWidth(40);
    // An ignored horizontal policy stops a long address from widening the box; rebuildSecondStep()
    // elides the address to the width the label is given.
    m_pendingEmailLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    mailRow->addWidget(m_pendingEmailLabel, 1);
    mailColumn->addLayout(mailRow);
    mailColumn->addWidget(SignInStyle::label(
        QStringLiteral("E-posta adresinize 6 haneli tek kullanımlık güvenlik kodu gönderildi. "
                       "Lütfen kodu aşağıya giriniz."),
        ui::Theme::bodyFont(12), ui::Theme::textSecondary(), mailBox));
    column->addWidget(mailBox);
    column->addSpacing(4);

    column->addWidget(fieldLabel(QStringLiteral("DOĞRULAMA VEYA KURTARMA KODU"), form));
    m_codeField = new QLineEdit(form);
    m_codeField->setObjectName(QStringLiteral("codeField"));
    // Twelve characters hold a six-digit mailed code or a recovery code with its dash, such as
    // "AAAA-5555".
    m_codeField->setMaxLength(12);
    m_codeField->setAlignment(Qt::AlignCenter);
    m_codeField->setPlaceholderText(QStringLiteral("123456 veya AAAA-5555"));
    m_codeField->setMinimumHeight(56);
    QFont mono = ui::Theme::monoFont(22, QFont::Bold);
    mono.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    // Upper case is applied by the font alone: the field shows capitals while its text keeps what
    // was typed.
    mono.setCapitalization(QFont::AllUppercase);
    m_codeField->setFont(mono);
    m_codeField->setStyleSheet(lineEditStyle());
    // Enter sends the text as typed, and only while no step is loading.
    connect(m_codeField, &QLineEdit::returnPressed, this, [this] {
        if (!m_password->isLoading())
            m_password->verify(m_codeField->text());
    });
    column->addWidget(m_codeField);

    auto *hint = SignInStyle::label(
        QStringLiteral("💡 Alternatif: E-postanıza erişemiyorsanız 8 karakterli tek kullanımlık "
                       "acil durum kurtarma kodunuzu (AAAA-5555) girebilirsiniz."),
        ui::Theme::bodyFont(11), ui::Theme::textTertiary(), form);
    hint->setObjectName(QStringLiteral("recoveryHint"));
    column->addWidget(hint);
    column->addSpacing(6);

    // The button sends the code field's text to verify() exactly as Enter does, and like the
    // sign-in button it shows a loading state through rebuild().
    m_verifyButton = new ui::AdminPrimaryButton({.label = QStringLiteral("DOĞRULA VE GİRİŞ YAP"),
                                                 .icon = QStringLiteral("check_circle"),
                                                 .onPressed =
                                                     [this] {
                                                         m_password->verify(m_codeField->text());
                                                     },
                                                 .color = ui::Theme::green()},
                                                form);
    m_verifyButton->setObjectName(QStringLiteral("verifyButton"));
    column->addWidget(m_verifyButton);

    auto *row = new QHBoxLayout;
    m_backButton = SignInStyle::textButton(QStringLiteral("Geri Dön"), QStringLiteral("arrow_back"),
                                           ui::Theme::textSecondary(), form);
    m_backButton->setObjectName(QStringLiteral("backButton"));
    // Back only asks PasswordSignIn to cancel; the screen changes through the signals and the
    // rebuild() that follow.
    connect(m_backButton, &QPushButton::clicked, this, [this] { m_password->cancel(); });
    row->addWidget(m_backButton);
    row->addStretch(1);
    m_resendButton = SignInStyle::textButton(QStringLiteral("Kodu Tekrar Gönder"),
                                             QStringLiteral("refresh"), ui::Theme::signInAccent(),
                                             form);
    m_resendButton->setObjectName(QStringLiteral("resendButton"));
    // Room for the longest label, so that the countdown never cuts it.
    m_resendButton->setMinimumWidth(
        m_resendButton->fontMetrics().horizontalAdvance(QStringLiteral("Tekrar Gönder (60 sn)"))
        + 48);
    // While a step is loading a click sends nothing, and during the countdown rebuildSecondStep()
    // disables the button outright.
    connect(m_resendButton, &QPushButton::clicked, this, [this] {
        if (!m_password->isLoading())
            m_password->resend();
    });
    row->addWidget(m_resendButton);
    column->addLayout(row);
    column->addStretch(1);
    return form;
}

void LoginScreen::buildQrPanel(QStackedWidget *stack)
{
    auto *panel = addEmptyPage(stack, QStringLiteral("qrPanel"));
    auto *column = bareColumn(panel, 12);
    column->setAlignment(Qt::AlignHCenter);

    QFrame *badge = SignInStyle::box(QStringLiteral("qrBadge"),
                                     ui::Theme::withOpacity(ui::Theme::signInAccent(), 0.10),
                                     ui::Theme::withOpacity(ui::Theme::signInAccent(), 0.35), 12,
                                     panel);
    auto *badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(10, 4, 12, 4);
    badgeRow->setSpacing(6);
    badgeRow->addWidget(
        SignInStyle::icon(QStringLiteral("shield"), ui::Theme::signInAccent(), 14, badge));
    badgeRow->addWidget(SignInStyle::label(QStringLiteral("MOBİL DOĞRULAMALI GİRİŞ"),
                                           ui::Theme::bodyFont(10, QFont::Bold, 1),
                                           ui::Theme::signInAccent(), badge, false));
    column->addWidget(badge, 0, Qt::AlignHCenter);

    auto *title = SignInStyle::label(QStringLiteral("HIZLI QR GİRİŞ"),
                                     ui::Theme::headingFont(20, QFont::ExtraBold),
                                     ui::Theme::text(), panel, false);
    title->setObjectName(QStringLiteral("qrTitle"));
    column->addWidget(title, 0, Qt::AlignHCenter);

    constexpr int kBoxMargin = 14;
    constexpr int kOuter = QrCodeView::kDefaultSize + 2 * kBoxMargin; // 193
    // A fixed size keeps the panel steady when the stack flips between the code and the ended-code
    // page.
    m_qrStack = new QStackedWidget(panel);
    m_qrStack->setObjectName(QStringLiteral("qrStack"));
    m_qrStack->setFixedSize(kOuter, kOuter);
    // Page 0: the light box around the drawn code, its margins equal on all four sides.
    auto *codeBox = new QFrame(m_qrStack);
    codeBox->setObjectName(QStringLiteral("qrBox"));
    codeBox->setStyleSheet(QStringLiteral("QFrame#qrBox { background: %1;"
                                          " border-radius: 16px; }")
                               .arg(ui::Theme::css(ui::Theme::qrLight())));
    auto *codeLayout = new QVBoxLayout(codeBox);
    codeLayout->setContentsMargins(kBoxMargin, kBoxMargin, kBoxMargin, kBoxMargin);
    m_qrView = new QrCodeView(codeBox);
    m_qrView->setObjectName(QStringLiteral("qrCode"));
    codeLayout->addWidget(m_qrView);
    m_qrStack->addWidget(codeBox);
    // The page of an ended code is made when a code first ends (ensureExpiredQrPage()).
    column->addWidget(m_qrStack, 0, Qt::AlignHCenter);

    // The countdown stays hidden until rebuild() sees a live session.
    m_qrChip = SignInStyle::label(QString(), ui::Theme::bodyFont(12, QFont::Bold),
                                  ui::Theme::textSecondary(), panel, false);
    m_qrChip->setObjectName(QStringLiteral("qrCountdown"));
    m_qrChip->setAlignment(Qt::AlignCenter);
    m_qrChip->hide();
    column->addWidget(m_qrChip, 0, Qt::AlignHCenter);

    auto *instruction = SignInStyle::label(
        QStringLiteral("Telefonunuzdan \"Profil > Yönetici Araçları > QR Giriş\"\nbölümünden "
                       "kamerayı bu koda tutun."),
        ui::Theme::bodyFont(12), ui::Theme::textSecondary(), panel);
    instruction->setObjectName(QStringLiteral("qrInstruction"));
    instruction->setAlignment(Qt::AlignHCenter);
    column->addWidget(instruction);

    m_qrRefreshButton = SignInStyle::textButton(QStringLiteral("KODU YENİLE"),
                                                QStringLiteral("refresh"),
                                                ui::Theme::signInAccent(), panel);
    m_qrRefreshButton->setObjectName(QStringLiteral("qrRefreshButton"));
    // Refresh restarts the QR road, giving a new session, code and countdown.
    connect(m_qrRefreshButton, &QPushButton::clicked, this, [this] { m_qr->start(); });
    column->addWidget(m_qrRefreshButton, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

QWidget *LoginScreen::build2FaRightSideGuide()
{
    auto *guide = new QWidget;
    guide->setObjectName(QStringLiteral("twoFactorGuide"));
    auto *column = bareColumn(guide, 12);

    auto *emblem = new QLabel(guide);
    emblem->setFixedSize(72, 72);
    emblem->setAlignment(Qt::AlignCenter);
    emblem->setPixmap(
        ui::MaterialIcon::icon(QStringLiteral("verified_user"), ui::Theme::signInAccent(), 36)
            .pixmap(36, 36));
    // A radius of half the 72-pixel size turns the emblem's background into a circle.
    emblem->setStyleSheet(
        QStringLiteral("background: %1; border: 1px solid %2;"
                       " border-radius: 36px;")
            .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::signInAccent(), 0.10)),
                 ui::Theme::css(ui::Theme::withOpacity(ui::Theme::signInAccent(), 0.35))));
    column->addWidget(emblem, 0, Qt::AlignHCenter);
    auto *title = SignInStyle::label(QStringLiteral("GÜVENLİ ERİŞİM KONTROLÜ"),
                                     ui::Theme::headingFont(17, QFont::ExtraBold),
                                     ui::Theme::text(), guide, false);
    title->setObjectName(QStringLiteral("guideTitle"));
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto *text = SignInStyle::label(
        QStringLiteral("Yönetici portalına yetkisiz erişimleri engellemek amacıyla tüm oturumlar "
                       "2FA ile korunur."),
        ui::Theme::bodyFont(12), ui::Theme::textSecondary(), guide);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    column->addSpacing(4);

    // The sending address is read once, when the guide is built, and stays in the text from then
    // on.
    column->addWidget(build2FaGuideItem(QStringLiteral("1. E-Posta Kutunuz"),
                                        QStringLiteral("Doğrulama kodunuz '")
                                            + mail::MailSender::fromAddress()
                                            + QStringLiteral("' üzerinden iletildi."),
                                        QStringLiteral("mark_email_unread"), guide));
    column->addWidget(
        build2FaGuideItem(QStringLiteral("2. Spam / Gereksiz Kutusu"),
                          QStringLiteral(
                              "Gelen kutusunda göremediyseniz spam klasörünü kontrol edin."),
                          QStringLiteral("folder_special"), guide));
    column->addWidget(
        build2FaGuideItem(QStringLiteral("3. Süre Aşımı (5 Dakika)"),
                          QStringLiteral(
                              "Kod 5 dakika geçerlidir. Süre dolarsa tekrar gönderebilirsiniz."),
                          QStringLiteral("lock_clock"), guide));
    column->addStretch(1);
    return guide;
}

QWidget *LoginScreen::build2FaGuideItem(const QString &title, const QString &text,
                                        const QString &icon, QWidget *parent)
{
    QFrame *item = SignInStyle::box(QStringLiteral("guideItem"), ui::Theme::inputFill(),
                                    ui::Theme::hairline(), 12, parent);
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(SignInStyle::icon(icon, ui::Theme::signInAccent(), 22, item), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto *titleLabel = SignInStyle::label(title, ui::Theme::bodyFont(13, QFont::Bold),
                                          ui::Theme::text(), item);
    titleLabel->setObjectName(QStringLiteral("guideItemTitle"));
    texts->addWidget(titleLabel);
    auto *textLabel = SignInStyle::label(text, ui::Theme::bodyFont(11), ui::Theme::textSecondary(),
                                         item);
    textLabel->setObjectName(QStringLiteral("guideItemText"));
    texts->addWidget(textLabel);
    row->addLayout(texts, 1);
    return item;
}

void LoginScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout flips only when the width crosses kWideLayoutMinWidth. rebuild() runs on every
    // resize because the elided address depends on the label's width.
    const bool wide = width() >= kWideLayoutMinWidth;
    if (wide != m_wide)
        applyLayout(wide);
    rebuild();
}

void LoginScreen::applyLayout(bool wide)
{
    m_wide = wide;
    // Limits from the other orientation are cleared first: otherwise a rule turned from vertical
    // to horizontal would keep its fixed width of 1.
    m_rule->setMinimumSize(0, 0);
    m_rule->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (wide) {
        // Two columns, 5 : 4, with a thin vertical rule between them.
        m_cardLayout->setDirection(QBoxLayout::LeftToRight);
        m_rule->setFixedWidth(1);
        // Stretch indices follow the layout's items: 0 is the left stack, 1 the rule and 2 the
        // right stack.
        m_cardLayout->setStretch(0, 5);
        m_cardLayout->setStretch(2, 4);
    } else {
        m_cardLayout->setDirection(QBoxLayout::TopToBottom);
        m_rule->setFixedHeight(1);
        // Stacked, neither column takes extra height.
        m_cardLayout->setStretch(0, 0);
        m_cardLayout->setStretch(2, 0);
    }
    m_rule->setProperty("orientation",
                        wide ? QStringLiteral("vertical") : QStringLiteral("horizontal"));
}

void LoginScreen::rebuild()
{
    // The second-step pages are made before index 1 is chosen, so the index always names an
    // existing page.
    if (m_password->is2FaStep())
        ensureSecondStep();
    m_leftStack->setCurrentIndex(m_password->is2FaStep() ? 1 : 0);
    m_rightStack->setCurrentIndex(m_password->is2FaStep() ? 1 : 0);

    // Sign-in form
    m_passwordField->setEchoMode(m_obscurePassword ? QLineEdit::Password : QLineEdit::Normal);
    // The icon is redrawn only when the shown state differs from the flag, not on every rebuild.
    if (m_eyeShowsObscured != m_obscurePassword) {
        m_eyeShowsObscured = m_obscurePassword;
        m_eyeAction->setIcon(ui::MaterialIcon::icon(m_obscurePassword
                                                        ? QStringLiteral("visibility")
                                                        : QStringLiteral("visibility_off"),
                                                    ui::Theme::textTertiary(), 18));
    }
    // The signal blocker keeps setChecked() from firing toggled(), which would call rebuild() from
    // within itself.
    if (m_rememberBox->isChecked() != m_rememberMe) {
        const QSignalBlocker block(m_rememberBox);
        m_rememberBox->setChecked(m_rememberMe);
    }
    m_loginButton->setLoading(m_password->isLoading());
    // While loading, the label is emptied so the button shows only its loading state.
    m_loginButton->setText(m_password->isLoading() ? QString() : QStringLiteral("GİRİŞ YAP"));

    // Second step, once it has been made
    if (m_codeField)
        rebuildSecondStep();

    // QR panel
    if (m_qr->sessionId()) {
        // A session id means a live code: it is drawn, its page shown and the countdown updated.
        // No id means the code ended, and the else branch takes over.
        m_qrView->setData(*m_qr->sessionId());
        m_qrStack->setCurrentIndex(0);
        setQrChip(m_qr->secondsLeft());
        m_qrChip->show();
    } else {
        // An ended code: its page in place of the code, and the countdown gives its place up.
        ensureExpiredQrPage();
        m_qrStack->setCurrentIndex(1);
        m_qrChip->hide();
    }
}

void LoginScreen::setQrChip(int secondsLeft)
{
    m_qrChip->setText(QStringLiteral("\u23F1\uFE0F Kalan Süre: %1 sn").arg(secondsLeft));
    // The chip turns red from the tick at which the seconds left reach kQrWarningSeconds, and back
    // when a new code starts above it.
    const bool urgent = secondsLeft <= kQrWarningSeconds;
    // Its style changes only when the countdown turns urgent or back.
    if (m_qrChipUrgent == urgent)
        return;
    m_qrChipUrgent = urgent;
    const QColor color = urgent ? ui::Theme::red() : ui::Theme::textSecondary();
    const QColor frame = urgent ? ui::Theme::withOpacity(ui::Theme::red(), 0.6)
                                : ui::Theme::hairline();
    m_qrChip->setStyleSheet(QStringLiteral("QLabel#qrCountdown { color: %1; border: 1px solid"
                                           " %2; border-radius: 10px; padding: 4px 12px; }")
                                .arg(ui::Theme::css(color), ui::Theme::css(frame)));
}

void LoginScreen::rebuildSecondStep()
{
    // Without a pending address, a generic phrase stands in for it.
    const QString shownEmail = m_password->pendingEmail().value_or(
        QStringLiteral("Kayıtlı E-Posta Adresiniz"));
    m_pendingEmailLabel->setToolTip(shownEmail);
    // The label shows the address cut with an ellipsis to its width, never less than 40 pixels,
    // while the tooltip and the "fullText" property keep it whole.
    m_pendingEmailLabel->setText(
        m_pendingEmailLabel->fontMetrics().elidedText(shownEmail, Qt::ElideRight,
                                                      qMax(40, m_pendingEmailLabel->width())));
    m_pendingEmailLabel->setProperty("fullText", shownEmail);
    m_verifyButton->setLoading(m_password->isLoading());
    m_verifyButton->setText(m_password->isLoading() ? QString()
                                                    : QStringLiteral("DOĞRULA VE GİRİŞ YAP"));
    // At zero or below, the button offers a new code unless a request is loading. During the
    // countdown it is greyed, disabled and shows the seconds left, for example "Tekrar Gönder (42
    // sn)".
    if (m_password->resendCountdown() <= 0) {
        m_resendButton->setText(QStringLiteral("Kodu Tekrar Gönder"));
        SignInStyle::setTextButtonColor(m_resendButton, QStringLiteral("refresh"),
                                        ui::Theme::signInAccent());
        m_resendButton->setEnabled(!m_password->isLoading());
    } else {
        m_resendButton->setText(
            QStringLiteral("Tekrar Gönder (%1 sn)").arg(m_password->resendCountdown()));
        SignInStyle::setTextButtonColor(m_resendButton, QStringLiteral("refresh"),
                                        ui::Theme::textFaint());
        m_resendButton->setEnabled(false);
    }
}

// ---------------------------------------------------------------------------------------
// Helpers

QString LoginScreen::authErrorMessage(const QString &code, const QString &message)
{
    // These helpers forward to PasswordSignIn and QrSignIn, so the screen answers exactly as the
    // objects that do the work.
    return PasswordSignIn::authErrorMessage(code, message);
}

QString LoginScreen::drawSignInCode()
{
    return PasswordSignIn::drawSignInCode();
}

QString LoginScreen::drawQrSessionId()
{
    return QrSignIn::drawSessionId();
}

bool LoginScreen::isCheckableEntry(const QString &trimmed)
{
    return PasswordSignIn::isCheckableEntry(trimmed);
}

bool LoginScreen::mailedCodeMatches(const firestore::Map &request, const QString &typed,
                                    const QDateTime &now)
{
    return PasswordSignIn::mailedCodeMatches(request, typed, now);
}

QColor LoginScreen::toneColor(Tone tone)
{
    switch (tone) {
    case Tone::Red:
        return ui::Theme::red();
    case Tone::Orange:
        return ui::Theme::orange();
    case Tone::Green:
        return ui::Theme::green();
    case Tone::LightBlue:
        break;
    }
    // LightBlue, and any value outside the four named ones, falls through to light blue.
    return ui::Theme::lightBlue();
}

void LoginScreen::showSnackBar(const QString &text, Tone tone)
{
    ui::TransientMessageBar::Style style;
    // The tone's colour at 92% opacity forms the bar's background.
    style.background = ui::Theme::withOpacity(toneColor(tone), 0.92);
    // Red messages carry the error icon; every other tone, orange included, gets the check mark.
    style.icon = tone == Tone::Red ? QStringLiteral("error") : QStringLiteral("check_circle");
    style.bold = true;
    style.durationMs = kMessageDurationMs;
    ui::TransientMessageBar::show(this, text, style);
}

void LoginScreen::recordAuditLog(const AuditLogEntry &entry)
{
    // Nobody waits for the record.
    AuditLogStore::record(entry);
}

// ---------------------------------------------------------------------------------------
// Opening and the remembered address

QCoro::Task<void> LoginScreen::initLoginState()
{
    // Not awaited: the update check runs alongside the sign-out below.
    checkVersionOnLogin();
    // A session that has already passed its second step is left signed in.
    if (session::SessionState::isSession2faVerified().value())
        co_return;
    // With no client or no signed-in account, there is nothing to sign out.
    auth::Auth *client = auth::Auth::instance();
    if (!client || !client->currentUser())
        co_return;
    // A half-finished sign-in of an earlier screen does not outlive it.
    try {
        auto signOut = client->signOut();
        co_await signOut;
    } catch (const std::exception &e) {
        qDebug().noquote() << "Oturum kapatılamadı: " + services::ErrorText::of(e);
    }
}

void LoginScreen::loadRememberedEmail()
{
    try {
        // With no stored choice, remembering defaults to on.
        const bool remember = preferences::Preferences::getBool(kRememberKey).value_or(true);
        const std::optional<QString> saved = preferences::Preferences::getString(kSavedEmailKey);
        m_rememberMe = remember;
        // A saved address fills the field only when remembering is on and the address is not
        // empty.
        if (remember && saved && !saved->isEmpty())
            m_emailField->setText(*saved);
        // rebuild() moves m_rememberMe into the checkbox without firing its toggled() signal.
        rebuild();
    } catch (const std::exception &e) {
        qDebug().noquote() << "Beni hatırla yüklenemedi: " + QString::fromUtf8(e.what());
    }
}

void LoginScreen::saveRememberedEmail()
{
    try {
        // The address is stored trimmed, together with the choice itself.
        if (m_rememberMe) {
            preferences::Preferences::setString(kSavedEmailKey, m_emailField->text().trimmed());
            preferences::Preferences::setBool(kRememberKey, true);
        } else {
            // Turning remembering off erases the saved address as well as storing false, so the
            // next start shows an empty field.
            preferences::Preferences::remove(kSavedEmailKey);
            preferences::Preferences::setBool(kRememberKey, false);
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << "Beni hatırla kaydedilemedi: " + QString::fromUtf8(e.what());
    }
}

// ---------------------------------------------------------------------------------------
// The password road and the second step

void LoginScreen::signInWithPassword()
{
    m_password->signIn(m_emailField->text(), m_passwordField->text());
}

void LoginScreen::showFirstLoginPasswordSetupDialog(const QString &uid)
{
    // The password typed on the form goes to the dialog along with the uid, for the first-sign-in
    // change.
    PasswordSetupDialog *dialog = PasswordSetupDialog::open(PasswordSetupDialog::Kind::FirstSignIn,
                                                            uid, this, m_passwordField->text());
    // Leaving the dialog drops the half-finished first sign-in; setting a password leads on to
    // showing the new recovery codes.
    connect(dialog, &PasswordSetupDialog::leaveRequested, this,
            [this] { m_password->abandonFirstSignIn(); });
    connect(dialog, &PasswordSetupDialog::passwordSet, this,
            [this](const QList<services::RecoveryCode> &codes) { showRecoveryCodesModal(codes); });
}

void LoginScreen::showRecoveryCodesModal(const QList<services::RecoveryCode> &codes)
{
    RecoveryCodesDialog::open(codes, this);
}

// ---------------------------------------------------------------------------------------
// The QR road

// ---------------------------------------------------------------------------------------
// The update check

QCoro::Task<void> LoginScreen::checkVersionOnLogin()
{
    // The fetch may outlast the screen. The guarded pointer becomes null once the screen is
    // destroyed, so the dialog opens only over a screen that still exists.
    QPointer<LoginScreen> self(this);
    try {
        auto fetch = UpdateCheck::fetchNewerOffer(UpdateDialog::kSignInSeedNotes);
        const std::optional<UpdateCheck::Offer> offer = co_await fetch;
        // No offer, or a failed check below, shows nothing; a failure is only logged.
        if (offer && self)
            self->showUpdateDialogOnLogin(*offer);
    } catch (const std::exception &e) {
        qDebug().noquote() << "Giriş ekranı sürüm kontrol hatası: " + services::ErrorText::of(e);
    }
}

void LoginScreen::showUpdateDialogOnLogin(const UpdateCheck::Offer &offer)
{
    UpdateDialog::open(offer, UpdateDialog::Variant::SignIn, {}, this);
}

} // namespace veltora::signin
