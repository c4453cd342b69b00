#include "login_screen.h"

#include "admin_primary_button.h"
#include "audit_log_entry.h"
#include "dark_theme.h"
#include "material_icon.h"
#include "password_setup_dialog.h"
#include "qr_code_view.h"
#include "recovery_codes_dialog.h"
#include "sign_in_style.h"
#include "transient_message_bar.h"
#include "update_dialog.h"

#include "session_state.h"
#include "user_profile.h"
#include "user_role.h"

#include "email_otp_service.h"
#include "error_text.h"
#include "recovery_code_service.h"

#include "app_identity.h"
#include "auth.h"
#include "firestore.h"
#include "mail_sender.h"
#include "preferences.h"

#include <QAction>
#include <QCoroFuture>
#include <QCheckBox>
#include <QDebug>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QUuid>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace veltora::shell {

namespace {

const QString kUsers = QStringLiteral("users/");
const QString kLoginRequests = QStringLiteral("admin_login_requests");
const QString kQrRequests = QStringLiteral("qr_login_requests");
const QString kInternalError = QStringLiteral("internal error");
const QString kWrongCredentials = QStringLiteral(
    "E-posta adresi veya şifre hatalı. Lütfen girdiğiniz bilgileri kontrol ediniz.");
const QString kNotAllowed = QStringLiteral("Bu panele erişim yetkiniz yok.");
const QString kSessionRestarted = QStringLiteral(
    "Önceki oturum sonlandırıldı. Lütfen şifrenizi tekrar giriniz.");
const QString kTooManyAttempts = QStringLiteral(
    "Çok fazla hatalı deneme yapıldı. Güvenliğiniz için kod iptal edildi, lütfen yeni bir kod "
    "isteyiniz.");
const QString kCodeNotSent = QStringLiteral(
    "Doğrulama kodu gönderilemedi. Lütfen kodu tekrar gönderin veya kurtarma kodunuzu "
    "kullanın.");

firestore::Firestore *database()
{
    auto *db = firestore::Firestore::instance();
    if (!db)
        throw std::runtime_error("no document database");
    return db;
}

auth::Auth *authClient()
{
    auto *client = auth::Auth::instance();
    if (!client)
        throw std::runtime_error("no authentication client");
    return client;
}

/// A text field of the request, or nothing when it is missing, empty or not text.
std::optional<QString> requestText(const firestore::Map &request, const QString &key)
{
    const firestore::Value value = request.value(key);
    if (value.type() != firestore::Value::Type::String || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

QString lineEditStyle()
{
    return QStringLiteral("QLineEdit { background: %1; color: white; border: 1px solid %2;"
                          " border-radius: 14px; padding: 0 14px;"
                          " lineedit-password-character: 8226; }"
                          "QLineEdit:focus { border: 1px solid %3; }")
        .arg(SignInStyle::css(DarkTheme::inputFill()), SignInStyle::css(DarkTheme::hairline()),
             SignInStyle::css(DarkTheme::withOpacity(SignInStyle::accent(), 0.6)));
}

QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    return SignInStyle::label(text, DarkTheme::bodyFont(12, QFont::Bold),
                              DarkTheme::textSecondary(), parent, false);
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
    field->setFont(DarkTheme::bodyFont(14));
    field->setStyleSheet(lineEditStyle());
    field->addAction(MaterialIcon::icon(icon, DarkTheme::textTertiary(), 18),
                     QLineEdit::LeadingPosition);
    return field;
}

} // namespace

LoginScreen::LoginScreen(const app::PeriodicTimerFactory &timers, QWidget *parent)
    : QWidget(parent)
    , m_timers(timers)
{
    setObjectName(QStringLiteral("LoginScreen"));
    if (!m_timers)
        m_timers = [](QObject *owner) { return new app::PeriodicTimer(owner); };
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, DarkTheme::background());
    setPalette(pal);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("loginScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea#loginScroll { background: transparent; }"));
    outer->addWidget(scroll);

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("loginPage"));
    page->setAutoFillBackground(true);
    page->setPalette(pal);
    scroll->setWidget(page);
    auto *pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(24, 24, 24, 24);
    pageColumn->addStretch(1);
    auto *pageRow = new QHBoxLayout;
    pageRow->addStretch(1);

    m_card = SignInStyle::box(QStringLiteral("loginCard"), DarkTheme::surface(),
                              DarkTheme::hairline(), 28, page);
    m_card->setMaximumWidth(kCardMaxWidth);
    m_card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_cardLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_card);
    m_cardLayout->setContentsMargins(40, 40, 40, 40);
    m_cardLayout->setSpacing(36);

    m_leftStack = new QStackedWidget(m_card);
    m_leftStack->setObjectName(QStringLiteral("leftColumn"));
    m_leftStack->addWidget(buildLoginForm());
    m_leftStack->addWidget(build2FaForm());
    m_rule = new QFrame(m_card);
    m_rule->setObjectName(QStringLiteral("columnRule"));
    m_rule->setStyleSheet(QStringLiteral("QFrame#columnRule { background: %1; border: none; }")
                              .arg(SignInStyle::css(DarkTheme::hairline())));
    m_rightStack = new QStackedWidget(m_card);
    m_rightStack->setObjectName(QStringLiteral("rightSide"));
    m_rightStack->addWidget(buildQrPanel());
    m_rightStack->addWidget(build2FaRightSideGuide());
    m_cardLayout->addWidget(m_leftStack);
    m_cardLayout->addWidget(m_rule);
    m_cardLayout->addWidget(m_rightStack);

    pageRow->addWidget(m_card, 100);
    pageRow->addStretch(1);
    pageColumn->addLayout(pageRow);
    pageColumn->addStretch(1);

    applyLayout(true);
    rebuild();

    loadRememberedEmail();
    initLoginState();
}

LoginScreen::~LoginScreen()
{
    m_qrSubscription.remove();
    m_qrWatchedId.clear();
    if (m_qrTimer)
        m_qrTimer->stop();
    stopResendTimer();
}

QWidget *LoginScreen::buildLoginForm()
{
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("loginForm"));
    auto *column = bareColumn(form, 10);

    auto *heading = SignInStyle::label(QStringLiteral("Veltora - Yönetici Paneli"),
                                       DarkTheme::headingFont(22, QFont::ExtraBold),
                                       DarkTheme::text(), form);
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
    m_eyeAction = m_passwordField->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_eyeAction->setObjectName(QStringLiteral("togglePassword"));
    connect(m_eyeAction, &QAction::triggered, this, [this] {
        m_obscurePassword = !m_obscurePassword;
        rebuild();
    });
    connect(m_passwordField, &QLineEdit::returnPressed, this, [this] {
        if (!m_isLoading)
            loginWithEmail();
    });
    column->addWidget(m_passwordField);

    m_rememberBox = new QCheckBox(QStringLiteral("Beni Hatırla (E-postayı kaydet)"), form);
    m_rememberBox->setObjectName(QStringLiteral("rememberMe"));
    m_rememberBox->setFont(DarkTheme::bodyFont(13));
    m_rememberBox->setCursor(Qt::PointingHandCursor);
    m_rememberBox->setStyleSheet(QStringLiteral("QCheckBox { color: %1; spacing: 8px; }")
                                     .arg(SignInStyle::css(DarkTheme::textSecondary())));
    connect(m_rememberBox, &QCheckBox::toggled, this, [this](bool checked) {
        m_rememberMe = checked;
        rebuild();
    });
    column->addWidget(m_rememberBox);
    column->addSpacing(8);

    m_loginButton = new AdminPrimaryButton({.label = QStringLiteral("GİRİŞ YAP"),
                                            .icon = QStringLiteral("arrow_forward"),
                                            .onPressed = [this] { loginWithEmail(); },
                                            .color = DarkTheme::blue()},
                                           form);
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    column->addWidget(m_loginButton);
    column->addSpacing(12);

    auto *footer = SignInStyle::label(QStringLiteral("Veltora Yönetici Paneli • v")
                                          + QString::fromLatin1(kPanelVersion),
                                      DarkTheme::bodyFont(11), DarkTheme::textFaint(), form);
    footer->setAlignment(Qt::AlignHCenter);
    footer->setObjectName(QStringLiteral("footer"));
    column->addWidget(footer);
    column->addStretch(1);
    return form;
}

QWidget *LoginScreen::build2FaForm()
{
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("twoFactorForm"));
    auto *column = bareColumn(form, 10);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(
        SignInStyle::icon(QStringLiteral("shield"), SignInStyle::accent(), 34, form));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = SignInStyle::label(QStringLiteral("GÜVENLİK DOĞRULAMASI"),
                                     DarkTheme::headingFont(19, QFont::ExtraBold),
                                     DarkTheme::text(), form);
    title->setObjectName(QStringLiteral("twoFactorTitle"));
    titles->addWidget(title);
    titles->addWidget(SignInStyle::label(QStringLiteral("İki Aşamalı Doğrulama (2FA)"),
                                         DarkTheme::bodyFont(12), DarkTheme::textSecondary(),
                                         form));
    header->addLayout(titles, 1);
    column->addLayout(header);
    column->addSpacing(6);

    QFrame *mailBox = SignInStyle::box(QStringLiteral("pendingEmailBox"), DarkTheme::inputFill(),
                                       DarkTheme::hairline(), 14, form);
    auto *mailColumn = new QVBoxLayout(mailBox);
    mailColumn->setContentsMargins(14, 12, 14, 12);
    mailColumn->setSpacing(8);
    auto *mailRow = new QHBoxLayout;
    mailRow->addWidget(SignInStyle::icon(QStringLiteral("mail"), SignInStyle::accent(), 18,
                                         mailBox));
    m_pendingEmailLabel = SignInStyle::label(QString(), DarkTheme::bodyFont(14, QFont::Bold),
                                             DarkTheme::text(), mailBox, false);
    m_pendingEmailLabel->setObjectName(QStringLiteral("pendingEmail"));
    m_pendingEmailLabel->setMinimumWidth(40);
    m_pendingEmailLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    mailRow->addWidget(m_pendingEmailLabel, 1);
    mailColumn->addLayout(mailRow);
    mailColumn->addWidget(SignInStyle::label(
        QStringLiteral("E-posta adresinize 6 haneli tek kullanımlık güvenlik kodu gönderildi. "
                       "Lütfen kodu aşağıya giriniz."),
        DarkTheme::bodyFont(12), DarkTheme::textSecondary(), mailBox));
    column->addWidget(mailBox);
    column->addSpacing(4);

    column->addWidget(fieldLabel(QStringLiteral("DOĞRULAMA VEYA KURTARMA KODU"), form));
    m_codeField = new QLineEdit(form);
    m_codeField->setObjectName(QStringLiteral("codeField"));
    m_codeField->setMaxLength(12);
    m_codeField->setAlignment(Qt::AlignCenter);
    m_codeField->setPlaceholderText(QStringLiteral("123456 veya AAAA-5555"));
    m_codeField->setMinimumHeight(56);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(22);
    mono.setBold(true);
    mono.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    mono.setCapitalization(QFont::AllUppercase);
    m_codeField->setFont(mono);
    m_codeField->setStyleSheet(lineEditStyle());
    connect(m_codeField, &QLineEdit::returnPressed, this, [this] {
        if (!m_isLoading)
            verifySecurityCode(m_codeField->text());
    });
    column->addWidget(m_codeField);

    auto *hint = SignInStyle::label(
        QStringLiteral("💡 Alternatif: E-postanıza erişemiyorsanız 8 karakterli tek kullanımlık "
                       "acil durum kurtarma kodunuzu (AAAA-5555) girebilirsiniz."),
        DarkTheme::bodyFont(11), DarkTheme::textTertiary(), form);
    hint->setObjectName(QStringLiteral("recoveryHint"));
    column->addWidget(hint);
    column->addSpacing(6);

    m_verifyButton = new AdminPrimaryButton(
        {.label = QStringLiteral("DOĞRULA VE GİRİŞ YAP"),
         .icon = QStringLiteral("check_circle"),
         .onPressed = [this] { verifySecurityCode(m_codeField->text()); },
         .color = DarkTheme::green()},
        form);
    m_verifyButton->setObjectName(QStringLiteral("verifyButton"));
    column->addWidget(m_verifyButton);

    auto *row = new QHBoxLayout;
    m_backButton = SignInStyle::textButton(QStringLiteral("Geri Dön"),
                                           QStringLiteral("arrow_back"),
                                           DarkTheme::textSecondary(), form);
    m_backButton->setObjectName(QStringLiteral("backButton"));
    connect(m_backButton, &QPushButton::clicked, this, [this] { cancel2Fa(); });
    row->addWidget(m_backButton);
    row->addStretch(1);
    m_resendButton = SignInStyle::textButton(QStringLiteral("Kodu Tekrar Gönder"),
                                             QStringLiteral("refresh"), SignInStyle::accent(),
                                             form);
    m_resendButton->setObjectName(QStringLiteral("resendButton"));
    // Room for the longest label, so that the countdown never cuts it.
    m_resendButton->setMinimumWidth(
        m_resendButton->fontMetrics().horizontalAdvance(QStringLiteral("Tekrar Gönder (60 sn)"))
        + 48);
    connect(m_resendButton, &QPushButton::clicked, this, [this] {
        if (!m_isLoading)
            resendOtp();
    });
    row->addWidget(m_resendButton);
    column->addLayout(row);
    column->addStretch(1);
    return form;
}

QWidget *LoginScreen::buildQrPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("qrPanel"));
    auto *column = bareColumn(panel, 12);
    column->setAlignment(Qt::AlignHCenter);

    QFrame *badge = SignInStyle::box(QStringLiteral("qrBadge"),
                                     DarkTheme::withOpacity(SignInStyle::accent(), 0.10),
                                     DarkTheme::withOpacity(SignInStyle::accent(), 0.35), 12,
                                     panel);
    auto *badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(10, 4, 12, 4);
    badgeRow->setSpacing(6);
    badgeRow->addWidget(SignInStyle::icon(QStringLiteral("shield"), SignInStyle::accent(), 14,
                                          badge));
    badgeRow->addWidget(SignInStyle::label(QStringLiteral("MOBİL DOĞRULAMALI GİRİŞ"),
                                           DarkTheme::bodyFont(10, QFont::Bold, 1),
                                           SignInStyle::accent(), badge, false));
    column->addWidget(badge, 0, Qt::AlignHCenter);

    auto *title = SignInStyle::label(QStringLiteral("HIZLI QR GİRİŞ"),
                                     DarkTheme::headingFont(20, QFont::ExtraBold),
                                     DarkTheme::text(), panel, false);
    title->setObjectName(QStringLiteral("qrTitle"));
    column->addWidget(title, 0, Qt::AlignHCenter);

    constexpr int kBoxMargin = 14;
    constexpr int kOuter = QrCodeView::kDefaultSize + 2 * kBoxMargin; // 193
    m_qrStack = new QStackedWidget(panel);
    m_qrStack->setObjectName(QStringLiteral("qrStack"));
    m_qrStack->setFixedSize(kOuter, kOuter);
    auto *codeBox = new QFrame;
    codeBox->setObjectName(QStringLiteral("qrBox"));
    codeBox->setStyleSheet(QStringLiteral("QFrame#qrBox { background: white;"
                                          " border-radius: 16px; }"));
    auto *codeLayout = new QVBoxLayout(codeBox);
    codeLayout->setContentsMargins(kBoxMargin, kBoxMargin, kBoxMargin, kBoxMargin);
    m_qrView = new QrCodeView(codeBox);
    m_qrView->setObjectName(QStringLiteral("qrCode"));
    codeLayout->addWidget(m_qrView);
    m_qrStack->addWidget(codeBox);

    QFrame *expired = SignInStyle::box(QStringLiteral("qrExpired"), DarkTheme::inputFill(),
                                       DarkTheme::hairline(), 16, nullptr);
    auto *expiredColumn = new QVBoxLayout(expired);
    expiredColumn->setAlignment(Qt::AlignCenter);
    expiredColumn->addWidget(SignInStyle::icon(QStringLiteral("qr_code_2"),
                                               DarkTheme::withOpacity(Qt::white, 0.15), 96,
                                               expired),
                             0, Qt::AlignHCenter);
    auto *expiredText = SignInStyle::label(QStringLiteral("Süresi Doldu"),
                                           DarkTheme::bodyFont(14, QFont::Bold),
                                           DarkTheme::textSecondary(), expired, false);
    expiredText->setObjectName(QStringLiteral("qrExpiredText"));
    expiredColumn->addWidget(expiredText, 0, Qt::AlignHCenter);
    m_qrStack->addWidget(expired);
    column->addWidget(m_qrStack, 0, Qt::AlignHCenter);

    m_qrChip = SignInStyle::label(QString(), DarkTheme::bodyFont(12, QFont::Bold),
                                  DarkTheme::textSecondary(), panel, false);
    m_qrChip->setObjectName(QStringLiteral("qrCountdown"));
    m_qrChip->setAlignment(Qt::AlignCenter);
    column->addWidget(m_qrChip, 0, Qt::AlignHCenter);

    auto *instruction = SignInStyle::label(
        QStringLiteral("Telefonunuzdan \"Profil > Yönetici Araçları > QR Giriş\"\nbölümünden "
                       "kamerayı bu koda tutun."),
        DarkTheme::bodyFont(12), DarkTheme::textSecondary(), panel);
    instruction->setObjectName(QStringLiteral("qrInstruction"));
    instruction->setAlignment(Qt::AlignHCenter);
    column->addWidget(instruction);

    m_qrRefreshButton = SignInStyle::textButton(QStringLiteral("KODU YENİLE"),
                                                QStringLiteral("refresh"), SignInStyle::accent(),
                                                panel);
    m_qrRefreshButton->setObjectName(QStringLiteral("qrRefreshButton"));
    connect(m_qrRefreshButton, &QPushButton::clicked, this, [this] { generateQrSession(); });
    column->addWidget(m_qrRefreshButton, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return panel;
}

QWidget *LoginScreen::build2FaRightSideGuide()
{
    auto *guide = new QWidget;
    guide->setObjectName(QStringLiteral("twoFactorGuide"));
    auto *column = bareColumn(guide, 12);

    auto *emblem = new QLabel(guide);
    emblem->setFixedSize(72, 72);
    emblem->setAlignment(Qt::AlignCenter);
    emblem->setPixmap(MaterialIcon::icon(QStringLiteral("verified_user"), SignInStyle::accent(),
                                         36)
                          .pixmap(36, 36));
    emblem->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2;"
                                         " border-radius: 36px;")
                              .arg(SignInStyle::css(DarkTheme::withOpacity(SignInStyle::accent(),
                                                                           0.10)),
                                   SignInStyle::css(DarkTheme::withOpacity(SignInStyle::accent(),
                                                                           0.35))));
    column->addWidget(emblem, 0, Qt::AlignHCenter);
    auto *title = SignInStyle::label(QStringLiteral("GÜVENLİ ERİŞİM KONTROLÜ"),
                                     DarkTheme::headingFont(17, QFont::ExtraBold),
                                     DarkTheme::text(), guide, false);
    title->setObjectName(QStringLiteral("guideTitle"));
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto *text = SignInStyle::label(
        QStringLiteral("Yönetici portalına yetkisiz erişimleri engellemek amacıyla tüm oturumlar "
                       "2FA ile korunur."),
        DarkTheme::bodyFont(12), DarkTheme::textSecondary(), guide);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    column->addSpacing(4);

    column->addWidget(build2FaGuideItem(
        QStringLiteral("1. E-Posta Kutunuz"),
        QStringLiteral("Doğrulama kodunuz '") + mail::MailSender::fromAddress()
            + QStringLiteral("' üzerinden iletildi."),
        QStringLiteral("mark_email_unread"), guide));
    column->addWidget(build2FaGuideItem(
        QStringLiteral("2. Spam / Gereksiz Kutusu"),
        QStringLiteral("Gelen kutusunda göremediyseniz spam klasörünü kontrol edin."),
        QStringLiteral("folder_special"), guide));
    column->addWidget(build2FaGuideItem(
        QStringLiteral("3. Süre Aşımı (5 Dakika)"),
        QStringLiteral("Kod 5 dakika geçerlidir. Süre dolarsa tekrar gönderebilirsiniz."),
        QStringLiteral("lock_clock"), guide));
    column->addStretch(1);
    return guide;
}

QWidget *LoginScreen::build2FaGuideItem(const QString &title, const QString &text,
                                        const QString &icon, QWidget *parent)
{
    QFrame *item = SignInStyle::box(QStringLiteral("guideItem"), DarkTheme::inputFill(),
                                    DarkTheme::hairline(), 12, parent);
    auto *row = new QHBoxLayout(item);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(SignInStyle::icon(icon, SignInStyle::accent(), 22, item), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto *titleLabel = SignInStyle::label(title, DarkTheme::bodyFont(13, QFont::Bold),
                                          DarkTheme::text(), item);
    titleLabel->setObjectName(QStringLiteral("guideItemTitle"));
    texts->addWidget(titleLabel);
    auto *textLabel = SignInStyle::label(text, DarkTheme::bodyFont(11),
                                         DarkTheme::textSecondary(), item);
    textLabel->setObjectName(QStringLiteral("guideItemText"));
    texts->addWidget(textLabel);
    row->addLayout(texts, 1);
    return item;
}

void LoginScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = width() >= kWideLayoutMinWidth;
    if (wide != m_wide)
        applyLayout(wide);
    rebuild();
}

void LoginScreen::applyLayout(bool wide)
{
    m_wide = wide;
    m_rule->setMinimumSize(0, 0);
    m_rule->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (wide) {
        // Two columns, 5 : 4, with a thin vertical rule between them.
        m_cardLayout->setDirection(QBoxLayout::LeftToRight);
        m_rule->setFixedWidth(1);
        m_cardLayout->setStretch(0, 5);
        m_cardLayout->setStretch(2, 4);
    } else {
        m_cardLayout->setDirection(QBoxLayout::TopToBottom);
        m_rule->setFixedHeight(1);
        m_cardLayout->setStretch(0, 0);
        m_cardLayout->setStretch(2, 0);
    }
    m_rule->setProperty("orientation", wide ? QStringLiteral("vertical")
                                            : QStringLiteral("horizontal"));
}

void LoginScreen::rebuild()
{
    m_leftStack->setCurrentIndex(m_is2FaStep ? 1 : 0);
    m_rightStack->setCurrentIndex(m_is2FaStep ? 1 : 0);

    // Sign-in form
    m_passwordField->setEchoMode(m_obscurePassword ? QLineEdit::Password : QLineEdit::Normal);
    m_eyeAction->setIcon(MaterialIcon::icon(m_obscurePassword ? QStringLiteral("visibility")
                                                              : QStringLiteral("visibility_off"),
                                            DarkTheme::textTertiary(), 18));
    if (m_rememberBox->isChecked() != m_rememberMe) {
        const QSignalBlocker block(m_rememberBox);
        m_rememberBox->setChecked(m_rememberMe);
    }
    m_loginButton->setLoading(m_isLoading);
    m_loginButton->setText(m_isLoading ? QString() : QStringLiteral("GİRİŞ YAP"));

    // Second step
    const QString shownEmail = m_pendingEmail.value_or(
        QStringLiteral("Kayıtlı E-Posta Adresiniz"));
    m_pendingEmailLabel->setToolTip(shownEmail);
    m_pendingEmailLabel->setText(m_pendingEmailLabel->fontMetrics().elidedText(
        shownEmail, Qt::ElideRight, qMax(40, m_pendingEmailLabel->width())));
    m_pendingEmailLabel->setProperty("fullText", shownEmail);
    m_verifyButton->setLoading(m_isLoading);
    m_verifyButton->setText(m_isLoading ? QString() : QStringLiteral("DOĞRULA VE GİRİŞ YAP"));
    if (m_resendCountdown <= 0) {
        m_resendButton->setText(QStringLiteral("Kodu Tekrar Gönder"));
        SignInStyle::setTextButtonColor(m_resendButton, QStringLiteral("refresh"),
                                        SignInStyle::accent());
        m_resendButton->setEnabled(!m_isLoading);
    } else {
        m_resendButton->setText(QStringLiteral("Tekrar Gönder (%1 sn)").arg(m_resendCountdown));
        SignInStyle::setTextButtonColor(m_resendButton, QStringLiteral("refresh"),
                                        DarkTheme::textFaint());
        m_resendButton->setEnabled(false);
    }

    // QR panel
    if (m_qrSessionId) {
        m_qrView->setData(*m_qrSessionId);
        m_qrStack->setCurrentIndex(0);
        m_qrChip->show();
        m_qrChip->setText(QStringLiteral("\u23F1\uFE0F Kalan Süre: %1 sn").arg(m_qrSecondsLeft));
        const bool urgent = m_qrSecondsLeft <= kQrWarningSeconds;
        const QColor color = urgent ? DarkTheme::red() : DarkTheme::textSecondary();
        const QColor frame = urgent ? DarkTheme::withOpacity(DarkTheme::red(), 0.6)
                                    : DarkTheme::hairline();
        m_qrChip->setProperty("urgent", urgent);
        m_qrChip->setStyleSheet(QStringLiteral("QLabel#qrCountdown { color: %1; border: 1px solid"
                                               " %2; border-radius: 10px; padding: 4px 12px; }")
                                    .arg(SignInStyle::css(color), SignInStyle::css(frame)));
    } else {
        m_qrStack->setCurrentIndex(1);
        m_qrChip->hide();
    }
}

// ---------------------------------------------------------------------------------------
// Helpers

QString LoginScreen::authErrorMessage(const QString &code, const QString &message)
{
    if (code == QLatin1String("user-not-found") || code == QLatin1String("wrong-password")
        || code == QLatin1String("invalid-credential") || code == QLatin1String("internal-error"))
        return kWrongCredentials;
    if (code == QLatin1String("invalid-email"))
        return QStringLiteral("Geçersiz e-posta adresi biçimi.");
    if (code == QLatin1String("user-disabled"))
        return QStringLiteral("Yönetici hesabı devre dışı bırakılmış.");
    if (code == QLatin1String("too-many-requests"))
        return QStringLiteral("Çok fazla hatalı deneme. Lütfen biraz bekleyin.");
    if (message.contains(kInternalError))
        return kWrongCredentials;
    return QStringLiteral("Giriş hatası: ") + (message.isEmpty() ? code : message);
}

QString LoginScreen::drawSignInCode()
{
    const int code = QRandomGenerator::system()->bounded(100000, 1000000);
    return QString::number(code);
}

QString LoginScreen::drawQrSessionId()
{
    // Qt draws the 122 random bits of a version 4 id from the system's secure source.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

bool LoginScreen::isCheckableEntry(const QString &trimmed)
{
    if (trimmed.size() == 6)
        return true;
    int kept = 0;
    for (const QChar c : trimmed) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
            ++kept;
    }
    return kept == 8;
}

bool LoginScreen::mailedCodeMatches(const firestore::Map &request, const QString &typed,
                                    const QDateTime &now)
{
    if (!services::EmailOtpService::verifyLoginCode(request, typed))
        return false;
    const firestore::Value createdAt = request.value(QStringLiteral("createdAt"));
    if (createdAt.type() != firestore::Value::Type::String)
        return false;
    const QDateTime requested = QDateTime::fromString(createdAt.toString(),
                                                      Qt::ISODateWithMs);
    if (!requested.isValid())
        return false;
    return requested.msecsTo(now) <= qint64(kCodeLifetimeSeconds) * 1000;
}

QColor LoginScreen::toneColor(Tone tone)
{
    switch (tone) {
    case Tone::Red:
        return DarkTheme::red();
    case Tone::Orange:
        return DarkTheme::orange();
    case Tone::Green:
        return DarkTheme::green();
    case Tone::LightBlue:
        break;
    }
    return SignInStyle::lightBlue();
}

void LoginScreen::showSnackBar(const QString &text, Tone tone)
{
    TransientMessageBar::Style style;
    style.background = DarkTheme::withOpacity(toneColor(tone), 0.92);
    style.icon = tone == Tone::Red ? QStringLiteral("error") : QStringLiteral("check_circle");
    style.bold = true;
    style.durationMs = kMessageDurationMs;
    TransientMessageBar::show(this, text, style);
}

void LoginScreen::recordAuditLog(const AuditLogEntry &entry)
{
    // Nobody waits for the record.
    writeAuditLog(entry);
}

QCoro::Task<void> LoginScreen::writeAuditLog(AuditLogEntry entry)
{
    const firestore::Map fields = entry.toMap();
    try {
        auto add = database()->collection(AuditLogEntry::kCollection).add(fields);
        co_await add;
    } catch (const std::exception &e) {
        qDebug().noquote() << "Audit log kaydı atılamadı: " + services::ErrorText::of(e);
    }
}

// ---------------------------------------------------------------------------------------
// Opening and the remembered address

QCoro::Task<void> LoginScreen::initLoginState()
{
    checkVersionOnLogin();
    generateQrSession();
    if (app::SessionState::isSession2faVerified().value())
        co_return;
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
        const bool remember = Preferences::getBool(kRememberKey).value_or(true);
        const std::optional<QString> saved = Preferences::getString(kSavedEmailKey);
        m_rememberMe = remember;
        if (remember && saved && !saved->isEmpty())
            m_emailField->setText(*saved);
        rebuild();
    } catch (const std::exception &e) {
        qDebug().noquote() << "Beni hatırla yüklenemedi: " + QString::fromUtf8(e.what());
    }
}

void LoginScreen::saveRememberedEmail()
{
    try {
        if (m_rememberMe) {
            Preferences::setString(kSavedEmailKey, m_emailField->text().trimmed());
            Preferences::setBool(kRememberKey, true);
        } else {
            Preferences::remove(kSavedEmailKey);
            Preferences::setBool(kRememberKey, false);
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << "Beni hatırla kaydedilemedi: " + QString::fromUtf8(e.what());
    }
}

// ---------------------------------------------------------------------------------------
// The password road

QCoro::Task<void> LoginScreen::loginWithEmail()
{
    if (m_isLoading)
        co_return;
    const QString email = m_emailField->text().trimmed();
    const QString password = m_passwordField->text();
    if (email.isEmpty() || password.isEmpty()) {
        showSnackBar(QStringLiteral("Lütfen e-posta ve şifrenizi giriniz."), Tone::Orange);
        co_return;
    }
    if (app::SessionState::isSession2faVerified().value()) {
        // A new desktop sign-in has not passed its second step, whatever an earlier one did
        // (a QR approval without a desktop account, a profile that asks again). Signing in
        // while the flag stays on would let an account whose profile needs no second step
        // reach the dashboard on its password alone. The root view answers the change with a
        // fresh sign-in screen, on which the road starts over.
        app::SessionState::isSession2faVerified().setValue(false);
        showSnackBar(kSessionRestarted, Tone::Orange);
        co_return;
    }
    QPointer<LoginScreen> self(this);
    m_isLoading = true;
    rebuild();

    try {
        saveRememberedEmail();
        auth::Auth *client = authClient();
        auto signIn = client->signInWithEmailAndPassword(email, password);
        const auth::AuthUser account = co_await signIn;
        const QString uid = account.uid;
        if (uid.isEmpty())
            throw std::runtime_error("the sign-in answered no account");

        const firestore::DocumentReference profileRef = database()->doc(kUsers + uid);
        auto read = profileRef.get();
        const firestore::DocumentSnapshot snapshot = co_await read;
        const app::UserProfile profile(snapshot.data());
        const std::optional<QString> role = profile.storedRole();
        const firestore::Value nameValue = snapshot.get(QStringLiteral("displayName"));
        const std::optional<QString> displayName =
            nameValue.type() == firestore::Value::Type::String
                ? std::optional<QString>(nameValue.toString())
                : std::nullopt;

        if (!role || !app::UserRole::mayUsePanel(*role)) {
            if (self)
                self->showSnackBar(kNotAllowed, Tone::Red);
            auto signOut = client->signOut();
            co_await signOut;
        } else {
            const QString code = drawSignInCode();
            auto mark = profileRef.update({{QStringLiteral("needs2faVerification"), true}});
            co_await mark;
            auto send = services::EmailOtpService::sendLoginOtp(code, email, uid);
            const bool sent = co_await send;

            recordAuditLog({.action = QStringLiteral("password_credentials_verified"),
                            .description = QStringLiteral("E-posta ve şifre doğrulandı, 2FA "
                                                          "güvenlik kodu gönderildi."),
                            .email = email,
                            .uid = uid,
                            .adminName = displayName,
                            .role = role});
            if (self) {
                self->stopQrSession();
                self->m_is2FaStep = true;
                self->m_pendingUid = uid;
                self->m_pendingEmail = email;
                self->m_pendingRole = role;
                self->m_pendingDisplayName = displayName;
                self->m_failedAttempts = 0;
                self->m_codeField->clear();
                self->rebuild();
                self->m_codeField->setFocus();
                if (sent) {
                    self->startResendCooldown();
                    self->showSnackBar(QStringLiteral("Doğrulama kodu e-postanıza (") + email
                                           + QStringLiteral(") gönderildi! 📩"),
                                       Tone::LightBlue);
                } else {
                    // Nothing to wait for: a new code may be asked for at once.
                    self->showSnackBar(kCodeNotSent, Tone::Red);
                }
            }
        }
    } catch (const auth::AuthException &e) {
        if (self)
            self->showSnackBar(authErrorMessage(e.code(), e.message()), Tone::Red);
    } catch (const std::exception &e) {
        if (self)
            self->showSnackBar(QStringLiteral("Bir bağlantı hatası oluştu: ")
                                   + services::ErrorText::of(e),
                               Tone::Red);
    }
    if (self) {
        self->m_isLoading = false;
        self->rebuild();
    }
}

// ---------------------------------------------------------------------------------------
// The second step

QCoro::Task<void> LoginScreen::verifySecurityCode(QString entered)
{
    if (m_isLoading)
        co_return;
    QPointer<LoginScreen> self(this);
    auth::Auth *client = auth::Auth::instance();
    const std::optional<auth::AuthUser> signedIn = client ? client->currentUser() : std::nullopt;
    const QString uid = signedIn ? signedIn->uid : m_pendingUid.value_or(QString());
    if (uid.isEmpty()) {
        showSnackBar(QStringLiteral("Oturum bilgisi bulunamadı. Lütfen tekrar giriş yapın."),
                     Tone::Red);
        cancel2Fa();
        co_return;
    }
    const QString typed = entered.trimmed();
    if (!isCheckableEntry(typed)) {
        showSnackBar(QStringLiteral("Lütfen 6 haneli kodu veya PIN'i eksiksiz giriniz."),
                     Tone::Orange);
        co_return;
    }
    if (m_failedAttempts >= kMaxCodeAttempts) {
        // Nothing more is tried until a new code has been mailed.
        showSnackBar(kTooManyAttempts, Tone::Red);
        co_return;
    }
    // The address for the records: the signed-in account's, else the one typed.
    const QString email = signedIn && !signedIn->email.isEmpty()
                              ? signedIn->email
                              : m_pendingEmail.value_or(QString());
    const std::optional<QString> pendingName = m_pendingDisplayName;
    const std::optional<QString> pendingRole = m_pendingRole;
    m_isLoading = true;
    rebuild();

    try {
        firestore::Firestore *db = database();
        const firestore::DocumentReference requestRef = db->collection(kLoginRequests).doc(uid);
        const firestore::DocumentReference profileRef = db->doc(kUsers + uid);
        auto readRequest = requestRef.get();
        const firestore::DocumentSnapshot request = co_await readRequest;
        auto readProfile = profileRef.get();
        const firestore::DocumentSnapshot profileSnapshot = co_await readProfile;
        if (!self)
            co_return;
        const app::UserProfile profile(profileSnapshot.data());
        const bool mustChange = profile.mustChangePassword();
        const bool firstLogin = profile.isFirstLogin();

        // The code's hash is slow on purpose: it is checked off the UI thread.
        QFuture<bool> matching = QtConcurrent::run([request, typed] {
            return request.exists()
                   && mailedCodeMatches(request.data(), typed, QDateTime::currentDateTime());
        });
        const bool mailedCode = co_await matching;
        if (!self)
            co_return;
        services::RecoveryCheckResult recovery;
        if (!mailedCode) {
            auto check = services::RecoveryCodeService::verifyAndConsumeCode(typed, uid);
            recovery = co_await check;
        }

        if (!mailedCode && recovery.reason == QLatin1String("already_used")) {
            recordAuditLog({.action = QStringLiteral("recovery_code_reuse_rejected"),
                            .description = QStringLiteral("Daha önce kullanılmış tek kullanımlık "
                                                          "kurtarma kodu (")
                                           + AuditLogEntry::maskCode(recovery.code)
                                           + QStringLiteral(") ile giriş denenip engellendi."),
                            .email = email,
                            .uid = uid});
            if (self) {
                self->showSnackBar(QStringLiteral("Bu kurtarma kodu (") + recovery.code
                                       + QStringLiteral(") daha önce KULLANILMIŞTIR ve "
                                                        "geçersizdir! ❌ Lütfen kullanılmamış "
                                                        "bir kurtarma kodu veya e-postanıza "
                                                        "gelen kodu giriniz."),
                                   Tone::Red);
                self->m_codeField->clear();
            }
        } else if (mailedCode || recovery.isValid) {
            if (self) {
                self->stopQrSession();
                self->stopResendTimer();
            }
            if (request.exists()) {
                auto remove = requestRef.remove();
                co_await remove;
            }
            if (mustChange || firstLogin) {
                // The password dialog finishes the sign-in.
                if (self)
                    self->showFirstLoginPasswordSetupDialog(uid);
            } else {
                auto mark = profileRef.set({{QStringLiteral("lastSuccessfulLogin"),
                                             firestore::FieldValue::serverTimestamp()},
                                            {QStringLiteral("needs2faVerification"), false}},
                                           true);
                co_await mark;

                const firestore::Value nameValue = profileSnapshot.get(
                    QStringLiteral("displayName"));
                const std::optional<QString> name =
                    nameValue.type() == firestore::Value::Type::String
                        ? std::optional<QString>(nameValue.toString())
                        : pendingName;
                const std::optional<QString> role = profile.storedRole() ? profile.storedRole()
                                                                         : pendingRole;
                if (mailedCode) {
                    recordAuditLog({.action = QStringLiteral("2fa_login_success"),
                                    .description = QStringLiteral("E-posta 2FA doğrulama koduyla "
                                                                  "panele giriş yapıldı."),
                                    .email = email,
                                    .uid = uid,
                                    .adminName = name,
                                    .role = role});
                } else {
                    recordAuditLog(
                        {.action = QStringLiteral("recovery_code_login_success"),
                         .description = QStringLiteral("Tek kullanımlık kurtarma kodu (")
                                        + AuditLogEntry::maskCode(recovery.code)
                                        + QStringLiteral(") doğrulanarak panele giriş yapıldı. "
                                                         "Kalan kod: ")
                                        + QString::number(recovery.remainingCount),
                         .email = email,
                         .uid = uid,
                         .adminName = name,
                         .role = role});
                    if (self) {
                        self->showSnackBar(QStringLiteral("Kurtarma kodu başarıyla doğrulandı! "
                                                          "(Kalan kullanılabilir kodunuz: ")
                                               + QString::number(recovery.remainingCount)
                                               + QStringLiteral(") Hoş geldiniz! 🎉"),
                                           Tone::Green);
                    }
                }
                app::SessionState::isSession2faVerified().setValue(true);
            }
        } else {
            auto mark = profileRef.set({{QStringLiteral("lastFailedLogin"),
                                         firestore::FieldValue::serverTimestamp()}},
                                       true);
            co_await mark;
            recordAuditLog({.action = QStringLiteral("login_failed"),
                            .description = QStringLiteral("Hatalı doğrulama kodu veya geçersiz "
                                                          "kurtarma kodu denemesi."),
                            .email = email,
                            .uid = uid});
            const bool locked = self && ++self->m_failedAttempts >= kMaxCodeAttempts;
            if (locked && request.exists()) {
                // The code of the mail is spent: a few guesses must not grow into a search
                // of all million codes within its five minutes.
                try {
                    auto remove = requestRef.remove();
                    co_await remove;
                } catch (const std::exception &e) {
                    qDebug().noquote() << "Doğrulama kodu iptal edilemedi: "
                                              + services::ErrorText::of(e);
                }
            }
            if (self) {
                self->showSnackBar(locked ? kTooManyAttempts
                                          : QStringLiteral("Hatalı doğrulama kodu veya geçersiz "
                                                           "kurtarma kodu! ❌"),
                                   Tone::Red);
                self->m_codeField->clear();
            }
        }
    } catch (const std::exception &e) {
        const QString text = services::ErrorText::of(e);
        qDebug().noquote() << "Doğrulama hatası: " + text;
        if (self)
            self->showSnackBar(QStringLiteral("Doğrulama sırasında bağlantı hatası oluştu: ")
                                   + text,
                               Tone::Orange);
    }
    if (self) {
        self->m_isLoading = false;
        self->rebuild();
    }
}

QCoro::Task<void> LoginScreen::resendOtp()
{
    if (m_isLoading || m_resendCountdown > 0 || !m_pendingUid || !m_pendingEmail)
        co_return;
    QPointer<LoginScreen> self(this);
    const QString uid = *m_pendingUid;
    const QString email = *m_pendingEmail;
    m_isLoading = true;
    rebuild();
    try {
        const QString code = drawSignInCode();
        auto send = services::EmailOtpService::sendLoginOtp(code, email, uid);
        const bool sent = co_await send;
        if (self) {
            if (sent) {
                self->m_failedAttempts = 0;
                self->startResendCooldown();
                self->showSnackBar(QStringLiteral("Yeni doğrulama kodu e-postanıza "
                                                  "gönderildi! 📩"),
                                   Tone::LightBlue);
            } else {
                self->showSnackBar(kCodeNotSent, Tone::Red);
            }
        }
    } catch (const std::exception &e) {
        if (self)
            self->showSnackBar(QStringLiteral("Kod gönderilirken hata oluştu: ")
                                   + services::ErrorText::of(e),
                               Tone::Red);
    }
    if (self) {
        self->m_isLoading = false;
        self->rebuild();
    }
}

void LoginScreen::startResendCooldown()
{
    stopResendTimer();
    m_resendCountdown = kResendSeconds;
    rebuild();
    app::PeriodicTimer *timer = m_timers(this);
    timer->setObjectName(QStringLiteral("resendTimer"));
    m_resendTimer = timer;
    connect(timer, &app::PeriodicTimer::timeout, this, [this, timer] {
        if (m_resendCountdown <= 0) {
            if (timer == m_resendTimer)
                stopResendTimer();
            return;
        }
        --m_resendCountdown;
        rebuild();
    });
    timer->start(1000);
}

void LoginScreen::stopResendTimer()
{
    if (!m_resendTimer)
        return;
    m_resendTimer->stop();
    m_resendTimer->deleteLater();
    m_resendTimer = nullptr;
}

QCoro::Task<void> LoginScreen::cancel2Fa()
{
    QPointer<LoginScreen> self(this);
    stopResendTimer();
    try {
        auto signOut = authClient()->signOut();
        co_await signOut;
    } catch (const std::exception &e) {
        qDebug().noquote() << "Oturum kapatılamadı: " + services::ErrorText::of(e);
    }
    if (!self)
        co_return;
    m_is2FaStep = false;
    m_pendingUid.reset();
    m_pendingEmail.reset();
    m_pendingRole.reset();
    m_pendingDisplayName.reset();
    m_failedAttempts = 0;
    m_codeField->clear();
    rebuild();
    generateQrSession();
}

void LoginScreen::showFirstLoginPasswordSetupDialog(const QString &uid)
{
    PasswordSetupDialog *dialog = PasswordSetupDialog::open(
        PasswordSetupDialog::Kind::FirstSignIn, uid, this, m_passwordField->text());
    connect(dialog, &PasswordSetupDialog::leaveRequested, this, [this] { abandonFirstLogin(); });
    connect(dialog, &PasswordSetupDialog::passwordSet, this,
            [this](const QList<services::RecoveryCode> &codes) { showRecoveryCodesModal(codes); });
}

QCoro::Task<void> LoginScreen::abandonFirstLogin()
{
    QPointer<LoginScreen> self(this);
    try {
        auto signOut = authClient()->signOut();
        co_await signOut;
    } catch (const std::exception &e) {
        qDebug().noquote() << "Oturum kapatılamadı: " + services::ErrorText::of(e);
    }
    app::SessionState::isSession2faVerified().setValue(false);
    if (self) {
        m_is2FaStep = false;
        m_isLoading = false;
        rebuild();
    }
}

void LoginScreen::showRecoveryCodesModal(const QList<services::RecoveryCode> &codes)
{
    RecoveryCodesDialog::open(codes, this);
}

// ---------------------------------------------------------------------------------------
// The QR road

void LoginScreen::generateQrSession()
{
    m_qrSubscription.remove();
    m_qrWatchedId.clear();
    const QString sessionId = drawQrSessionId();
    startQrListener(sessionId);
    m_qrSessionId = sessionId;
    rebuild();
    startTimer();
}

void LoginScreen::startTimer()
{
    if (m_qrTimer) {
        m_qrTimer->stop();
        m_qrTimer->deleteLater();
    }
    m_qrSecondsLeft = kQrSessionSeconds;
    rebuild();
    app::PeriodicTimer *timer = m_timers(this);
    timer->setObjectName(QStringLiteral("qrTimer"));
    m_qrTimer = timer;
    connect(timer, &app::PeriodicTimer::timeout, this, [this, timer] {
        if (timer != m_qrTimer)
            return;
        if (m_qrSecondsLeft <= 0) {
            stopQrSession();
            m_qrSessionId.reset();
            rebuild();
            showSnackBar(QStringLiteral("QR kodunun süresi doldu. Lütfen yenileyin."),
                         Tone::Orange);
            return;
        }
        --m_qrSecondsLeft;
        rebuild();
    });
    timer->start(1000);
}

void LoginScreen::startQrListener(const QString &sessionId)
{
    m_qrSubscription.remove();
    m_qrWatchedId.clear();
    firestore::Firestore *db = firestore::Firestore::instance();
    if (!db)
        return;
    const QString id = sessionId;
    m_qrWatchedId = id;
    m_qrSubscription = db->collection(kQrRequests)
                           .where(QStringLiteral("qrCodeData"), QStringLiteral("=="), id)
                           .addSnapshotListener(
                               this,
                               [this, id](const firestore::QuerySnapshot &snapshot) {
                                   onQrRequests(id, snapshot);
                               },
                               [this, id](const firestore::FirestoreException &) {
                                   // Watching stops; the code counts down to its end.
                                   if (id == m_qrWatchedId) {
                                       m_qrSubscription.remove();
                                       m_qrWatchedId.clear();
                                   }
                               });
}

void LoginScreen::onQrRequests(const QString &sessionId, const firestore::QuerySnapshot &snapshot)
{
    if (sessionId != m_qrWatchedId || snapshot.empty())
        return;
    const firestore::DocumentSnapshot first = snapshot.docs().first();
    const QString status = first.get(QStringLiteral("status")).toString();
    if (status == QLatin1String("approved")) {
        // One session admits at most one request; expiry cannot end it from here on.
        stopQrSession();
        handleQrSuccess(first.data(), first.id());
    } else if (status == QLatin1String("rejected")) {
        m_qrSubscription.remove();
        m_qrWatchedId.clear();
        // A handled request does not stay behind, whatever its outcome.
        removeQrRequest(first.id());
        showSnackBar(QStringLiteral("Mobil cihazdan giriş talebi reddedildi."), Tone::Orange);
        resetQrState();
    }
}

QCoro::Task<void> LoginScreen::removeQrRequest(QString requestId)
{
    const QString id = requestId;
    try {
        auto remove = database()->collection(kQrRequests).doc(id).remove();
        co_await remove;
    } catch (const std::exception &e) {
        qDebug().noquote() << "QR talebi silinemedi: " + services::ErrorText::of(e);
    }
}

void LoginScreen::stopQrSession()
{
    m_qrSubscription.remove();
    m_qrWatchedId.clear();
    if (m_qrTimer) {
        m_qrTimer->stop();
        m_qrTimer->deleteLater();
        m_qrTimer = nullptr;
    }
}

void LoginScreen::resetQrState()
{
    generateQrSession();
}

QCoro::Task<void> LoginScreen::handleQrSuccess(firestore::Map request, QString requestId)
{
    QPointer<LoginScreen> self(this);
    const firestore::Map fields = request;
    const QString docId = requestId;
    const std::optional<QString> requesterUid = requestText(fields,
                                                            QStringLiteral("requesterUid"));
    const std::optional<QString> requesterEmail = requestText(fields,
                                                              QStringLiteral("requesterEmail"));
    const std::optional<QString> password = requestText(fields, QStringLiteral("password"));

    firestore::DocumentReference requestRef;
    try {
        requestRef = database()->collection(kQrRequests).doc(docId);
    } catch (const std::exception &e) {
        qDebug().noquote() << "QR Giriş Hatası: " + services::ErrorText::of(e);
        if (self)
            self->resetQrState();
        co_return;
    }

    if (!requesterUid) {
        if (self)
            self->showSnackBar(QStringLiteral("Kullanıcı bilgisi alınamadı."), Tone::Red);
        try {
            auto remove = requestRef.remove();
            co_await remove;
        } catch (const std::exception &) {
        }
        if (self)
            self->resetQrState();
        co_return;
    }

    const QString uid = *requesterUid;
    const firestore::DocumentReference profileRef = database()->doc(kUsers + uid);
    QString failure;
    try {
        auto read = profileRef.get();
        const firestore::DocumentSnapshot snapshot = co_await read;
        const std::optional<QString> role = app::UserProfile(snapshot.data()).storedRole();
        if (!role || !app::UserRole::mayUsePanel(*role)) {
            if (self)
                self->showSnackBar(kNotAllowed, Tone::Red);
            auto remove = requestRef.remove();
            co_await remove;
            if (self)
                self->resetQrState();
            co_return;
        }

        auto mark = profileRef.update({{QStringLiteral("needs2faVerification"), false},
                                       {QStringLiteral("lastSuccessfulLogin"),
                                        firestore::FieldValue::serverTimestamp()}});
        co_await mark;
        // The root view may replace this screen from here on; the steps go on regardless.
        app::SessionState::isSession2faVerified().setValue(true);

        auth::Auth *client = authClient();
        const std::optional<auth::AuthUser> current = client->currentUser();
        if (current && current->uid != uid) {
            auto signOut = client->signOut();
            co_await signOut;
        }
        if (!client->currentUser() && requesterEmail && password) {
            auto signIn = client->signInWithEmailAndPassword(*requesterEmail, *password);
            const auth::AuthUser account = co_await signIn;
            // The approval admits the approving account only, never another one whose
            // address the request happens to carry.
            if (account.uid != uid) {
                auto signOut = client->signOut();
                co_await signOut;
                throw std::runtime_error("the signed-in account is not the approving account");
            }
        }
        // Recorded once the desktop is admitted, so that a failed admission leaves no
        // record of success.
        recordAuditLog({.action = QStringLiteral("qr_login_success"),
                        .description = QStringLiteral("QR kod ile masaüstü panele giriş "
                                                      "yapıldı."),
                        .email = requesterEmail.value_or(QString()),
                        .uid = uid});
        if (self)
            self->showSnackBar(QStringLiteral("Giriş onaylandı! Sisteme aktarılıyorsunuz... 🚀"),
                               Tone::Green);
        auto remove = requestRef.remove();
        co_await remove;
        co_return;
    } catch (const std::exception &e) {
        failure = services::ErrorText::of(e);
    }

    // Nothing of a failed admission stays: the flag is off, the account needs its second
    // step again and the request is gone.
    qDebug().noquote() << "QR Giriş Hatası: " + failure;
    app::SessionState::isSession2faVerified().setValue(false);
    try {
        auto mark = profileRef.update({{QStringLiteral("needs2faVerification"), true}});
        co_await mark;
    } catch (const std::exception &) {
    }
    if (self)
        self->showSnackBar(QStringLiteral("Giriş sırasında hata oluştu: ") + failure,
                           Tone::Red);
    try {
        auto remove = requestRef.remove();
        co_await remove;
    } catch (const std::exception &) {
    }
    if (self)
        self->resetQrState();
}

// ---------------------------------------------------------------------------------------
// The update check

QCoro::Task<void> LoginScreen::checkVersionOnLogin()
{
    QPointer<LoginScreen> self(this);
    try {
        auto fetch = UpdateCheck::fetchNewerOffer(UpdateDialog::kSignInSeedNotes);
        const std::optional<UpdateCheck::Offer> offer = co_await fetch;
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

} // namespace veltora::shell
