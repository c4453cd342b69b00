/*
 * Builds what a new blog author receives: the blog site's address, read from the settings on every
 * call, and a fixed invitation text that includes the name, e-mail and temporary password.
 */
#include "app/content/blog/blog_invitation.h"

#include "platform/settings/settings.h"

#include <QStringList>

namespace veltora::content {

QString BlogInvitation::blogUrl()
{
    return settings::Settings::value(QStringLiteral("web/blogUrl"));
}

QString BlogInvitation::text(const QString &name, const QString &email, const QString &password)
{
    // The empty QString entries become blank lines. The list has ten entries, so joining gives
    // nine line breaks and the trailing one makes ten.
    const QStringList lines{
        QStringLiteral("👋 Merhaba ") + name + QStringLiteral("!"),
        QStringLiteral("Veltora Blog ekibine yazar olarak davet edildiniz."),
        QString(),
        QStringLiteral("🌐 Blog Giriş Adresi: ") + blogUrl(),
        QStringLiteral("📧 E-Posta: ") + email,
        QStringLiteral("🔑 Geçici Şifreniz: ") + password,
        QString(),
        QStringLiteral(
            "⚠️ ÖNEMLİ NOT: Hesabınızın güvenliği için blog sitesine ilk girişinizde "
            "sistem sizden sadece kendinizin bildiği yeni bir şifre belirlemenizi "
            "isteyecektir."),
        QString(),
        QStringLiteral("Aramıza hoş geldiniz, keyifli yazılar dileriz! 🚀"),
    };
    // The trailing line break keeps the text ending with a newline wherever it is pasted after
    // copying.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace veltora::content
