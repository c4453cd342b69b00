/*
 * Builds the panel's two mails, the sign-in code and the staff invitation, each as a subject, a
 * plain-text body and an HTML body. Every value placed into HTML first goes through esc(), so
 * names, codes and addresses cannot add markup, while the subject and plain text take values
 * verbatim. Both HTML bodies show the logo through the content id app_logo, so it appears only if
 * the sender attaches an image under that id. mask() gives a same-length row of stars for copies
 * whose secrets must not be kept.
 */
#include "app/services/mail_templates.h"

#include <QStringList>

namespace veltora::services {

namespace {

// Fallback font list shared by both HTML bodies. It is placed inside a double-quoted style
// attribute, so the names in it use single quotes.
const QString kFontStack = QStringLiteral(
    "-apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, 'Helvetica Neue', Arial, "
    "sans-serif");

QString esc(const QString &text)
{
    // Escapes <, >, & and double quotes. The quotes matter because the invitation puts URLs inside
    // href attributes.
    return text.toHtmlEscaped();
}

} // namespace

QString MailTemplates::mask(const QString &secret)
{
    // Keeps only the length; for example, a six-character code becomes "******".
    return QString(secret.size(), QLatin1Char('*'));
}

QString MailTemplates::footerNotice()
{
    // Shared by the text and HTML of both mails, so the notice reads the same everywhere.
    return QStringLiteral("Bu e-posta Veltora Yönetici Paneli tarafından otomatik olarak "
                          "gönderilmiştir; lütfen yanıtlamayınız.");
}

// The code is used as given; nothing here checks its length or that it holds only digits.
MailTemplates::Mail MailTemplates::loginCode(const QString &code)
{
    Mail mail;
    // The code sits in the subject itself, so it can be read from a notification preview without
    // opening the mail.
    mail.subject = QStringLiteral("🔑 Veltora • Giriş Güvenlik Kodunuz: ") + code;
    // The five-minute validity exists here only as wording; nothing in this file enforces it.
    mail.text = QStringLiteral("Veltora Yönetici Paneli giriş güvenlik kodunuz: ") + code
                + QStringLiteral("\nBu kod 5 dakika geçerlidir.");
    // %1 is the font stack, %2 the escaped code and %3 the escaped footer. The multi-argument
    // arg() fills all three in one pass, so a '%' inside the code or footer is never taken as a
    // later placeholder.
    mail.html
        = QStringLiteral(
              "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
              "<body style=\"margin:0;padding:24px;background:#020617;font-family:%1;\">"
              "<div style=\"max-width:520px;margin:0 auto;background:#0f172a;color:#ffffff;"
              "border-radius:20px;border:1px solid #1e293b;padding:32px;text-align:center;\">"
              "<img src=\"cid:app_logo\" alt=\"Veltora Logo\" width=\"56\" height=\"56\" "
              "style=\"width:56px;height:56px;border-radius:14px;\">"
              "<h1 style=\"margin:16px 0 4px;color:#6366f1;font-size:24px;font-weight:900;\">"
              "VELTORA</h1>"
              "<p style=\"margin:0 0 24px;color:#94a3b8;font-size:12px;text-transform:uppercase;"
              "letter-spacing:1px;\">Yönetici Paneli Güvenlik Doğrulaması</p>"
              "<div style=\"background:#1e293b;border-radius:16px;padding:24px;\">"
              "<p style=\"margin:0 0 16px;font-size:14px;\">Yönetici paneline giriş yapabilmeniz "
              "için "
              "tek kullanımlık güvenlik kodunuz:</p>"
              "<div title=\"Kodu Kopyalamak İçin Tıklayın\" style=\"border:2px dashed #6366f1;"
              "border-radius:12px;padding:16px;user-select:all;-webkit-user-select:all;"
              "cursor:pointer;color:#fbbf24;font-size:36px;font-weight:900;letter-spacing:8px;"
              "font-family:'Courier New', Courier, monospace;\">%2</div>"
              "<p style=\"margin:12px 0 0;color:#38bdf8;font-size:12px;\">📋 Kodu tek tıkla "
              "seçmek/kopyalamak için kutunun üzerine tıklayabilirsiniz</p>"
              "<p style=\"margin:12px 0 0;font-size:13px;\">⏳ Bu kod <b>5 dakika</b> boyunca "
              "geçerlidir.</p>"
              "</div>"
              "<div style=\"margin-top:20px;background:rgba(239,68,68,0.12);border:1px solid "
              "rgba(239,68,68,0.35);border-radius:12px;padding:14px;color:#fca5a5;font-size:13px;"
              "\">"
              "⚠️ Bu giriş talebini siz başlatmadıysanız hesabınızın şifresini derhal "
              "değiştirin "
              "ve "
              "sistem yöneticinize bilgi verin.</div>"
              "<p style=\"margin:24px 0 0;color:#64748b;font-size:11px;\">%3</p>"
              "</div></body></html>")
              .arg(kFontStack, esc(code), esc(footerNotice()));
    return mail;
}

// Every value reaches the subject and plain text verbatim and the HTML escaped. The two URLs come
// from the caller.
MailTemplates::Mail MailTemplates::invitation(const QString &downloadCode, const QString &email,
                                              const QString &name, const QString &role,
                                              const QString &tempPassword,
                                              const QString &downloadPageUrl,
                                              const QString &supportUrl)
{
    Mail mail;
    // The name goes into the subject unescaped, since a subject is plain text.
    mail.subject = QStringLiteral("✨ Veltora • Yönetici Paneli Giriş & İndirme Bilgileriniz (")
                   + name + QLatin1Char(')');
    // Each empty QString becomes a blank line after the join. The last entry carries its own
    // newline, so the text ends with one.
    const QStringList lines{
        QStringLiteral("Merhaba Sayın ") + name + QLatin1Char(','),
        QString(),
        QStringLiteral("Veltora Masaüstü Yönetici Platformu'na \"") + role
            + QStringLiteral("\" yetkisiyle başarıyla tanımlandınız."),
        QString(),
        QStringLiteral("Giriş Bilgileriniz:"),
        QStringLiteral("- E-Posta: ") + email,
        QStringLiteral("- Tek Kullanımlık Şifre: ") + tempPassword,
        QStringLiteral("- Yetki Seviyesi: ") + role,
        QString(),
        QStringLiteral("🔑 Siteden Güvenli İndirme Yetki Kodunuz: ") + downloadCode,
        QStringLiteral("💻 İndirme Sayfası: ") + downloadPageUrl,
        QString(),
        QStringLiteral("Web sitemizdeki indirme butonuna bastığınızda bu 6 haneli yetki kodunu ve "
                       "e-posta adresinizi girerek kurulum dosyasını güvenle indirebilirsiniz."),
        QString(),
        QStringLiteral("İlk girişinizde sistem güvenliğiniz için yeni kalıcı şifrenizi "
                       "belirlemenizi isteyecektir."),
        footerNotice() + QLatin1Char('\n'),
    };
    mail.text = lines.join(QLatin1Char('\n'));

    // The monospace stack used for the credentials and the small badge.
    const QString monospace = QStringLiteral("'Courier New', Courier, monospace");
    // Built from three templates, each filled by its own arg() call before concatenation, so a
    // value put into one piece is never rescanned by the next piece's placeholders. The first
    // piece takes the font stack, monospace, name and role. The second takes monospace, email,
    // password, role and download code. The third takes the page URL for the href, the download
    // code, the footer, and the support URL twice, as both link target and visible text.
    mail.html
        = QStringLiteral(
              "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head>"
              "<body style=\"margin:0;padding:0;background:#0b0f19;font-family:%1;\">"
              "<div style=\"max-width:540px;margin:0 auto;background:#0b0f19;padding:24px;\">"
              "<div style=\"max-width:500px;margin:0 auto;background:#161e31;"
              "border-radius:20px;border:1px solid #334155;padding:32px;color:#e2e8f0;\">"
              "<div style=\"text-align:center;\">"
              "<img src=\"cid:app_logo\" alt=\"Veltora Logo\" width=\"56\" height=\"56\" "
              "style=\"width:56px;height:56px;border-radius:14px;\"><br>"
              "<span style=\"display:inline-block;margin-top:10px;padding:4px 12px;"
              "border-radius:999px;border:1px solid #38bdf8;color:#38bdf8;font-size:11px;"
              "font-family:%2;\">ARVEN STUDIO</span>"
              "<h1 style=\"margin:16px 0 4px;color:#60a5fa;font-size:24px;font-weight:900;\">"
              "Veltora ✨</h1>"
              "<h2 style=\"margin:0 0 20px;color:#ffffff;font-size:17px;\">Yönetici Ekibine Hoş "
              "Geldiniz!</h2></div>"
              "<p style=\"font-size:14px;line-height:1.6;\">Merhaba Sayın <b>%3</b>,<br><br>"
              "Veltora Masaüstü Yönetici Platformu'na <b style=\"color:#38bdf8;\">%4</b> "
              "yetkisiyle başarıyla tanımlandınız. Sisteme giriş yapabilmeniz ve panel kurulum "
              "dosyasını indirebilmeniz için gerekli bilgiler aşağıdadır:</p>")
              .arg(kFontStack, monospace, esc(name), esc(role))
          + QStringLiteral(
                "<div style=\"margin:20px 0;padding:20px;border-radius:16px;border:2px dashed "
                "#3b82f6;background:linear-gradient(135deg,#1e1b4b,#172554);\">"
                "<p style=\"margin:0 0 4px;font-size:12px;color:#94a3b8;\">🔑 Giriş "
                "E-Postanız:</p>"
                "<p style=\"margin:0 0 14px;font-family:%1;color:#60a5fa;\">%2</p>"
                "<p style=\"margin:0 0 4px;font-size:12px;color:#94a3b8;\">🔒 Tek Kullanımlık "
                "Geçici Şifreniz (Tıkla-Kopyala):</p>"
                "<div title=\"Şifreyi Kopyalamak İçin Tıklayın\" style=\"margin:0 0 14px;"
                "user-select:all;-webkit-user-select:all;cursor:pointer;color:#fbbf24;"
                "font-size:18px;font-weight:900;font-family:%1;letter-spacing:2px;\">%3</div>"
                "<p style=\"margin:0 0 4px;font-size:12px;color:#94a3b8;\">🛡️ Yetki "
                "Seviyeniz:</p>"
                "<p style=\"margin:0 0 14px;color:#4ade80;font-weight:700;\">%4</p>"
                "<div style=\"border-top:1px dashed #3b82f6;margin:14px 0;\"></div>"
                "<p style=\"margin:0 0 4px;font-size:12px;color:#94a3b8;\">🎟️ Siteden "
                "Güvenli "
                "İndirme Yetki Kodunuz:</p>"
                "<div title=\"İndirme Kodunu Kopyalamak İçin Tıklayın\" style=\"user-select:all;"
                "-webkit-user-select:all;cursor:pointer;color:#38bdf8;font-size:22px;"
                "font-weight:900;font-family:%1;letter-spacing:5px;\">%5</div></div>")
                .arg(monospace, esc(email), esc(tempPassword), esc(role), esc(downloadCode))
          + QStringLiteral(
                "<div style=\"text-align:center;margin:24px 0;\">"
                "<a href=\"%1\" style=\"display:inline-block;padding:14px 28px;border-radius:12px;"
                "background:linear-gradient(135deg,#0284c7,#2563eb);color:#ffffff;"
                "text-decoration:none;font-weight:800;\">Web Sitesinden İndir &amp; Kur 💻</a>"
                "<p style=\"margin:12px 0 0;font-size:12px;color:#94a3b8;\">Butona "
                "tıkladığınızda açılan indirme ekranına e-postanızı ve yukarıdaki 6 haneli "
                "indirme yetki kodunuzu (<b>%2</b>) girerek paneli indirebilirsiniz.</p></div>"
                "<div style=\"padding:16px 20px;border-radius:14px;background:#0f172a;"
                "border:1px solid #334155;\">"
                "<p style=\"margin:0 0 8px;font-weight:800;color:#ffffff;\">🛡️ İlk Giriş "
                "Güvenlik Adımları:</p>"
                "<ul style=\"margin:0;padding-left:18px;font-size:13px;line-height:1.6;\">"
                "<li>Giriş yaptıktan hemen sonra sistem sizden kendi yeni kalıcı şifrenizi "
                "belirlemenizi isteyecektir.</li>"
                "<li>Mobil uygulamanız olmasa bile, güvenliğiniz için her girişte e-posta "
                "adresinize 6 haneli doğrulama kodu (2FA) gönderilecektir.</li>"
                "<li>Giriş bilgilerinizi ve indirme yetki kodunuzu lütfen kimseyle "
                "paylaşmayınız.</li></ul></div>"
                "<div style=\"margin-top:24px;text-align:center;color:#64748b;font-size:11px;\">"
                "<p style=\"margin:0 0 6px;\">%3</p>"
                "<p style=\"margin:0;\">Destek &amp; İletişim: <a href=\"%4\" "
                "style=\"color:#38bdf8;\">%5</a></p></div>"
                "</div></div></body></html>")
                .arg(esc(downloadPageUrl), esc(downloadCode), esc(footerNotice()), esc(supportUrl),
                     esc(supportUrl));
    return mail;
}

} // namespace veltora::services
