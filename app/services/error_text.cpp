/*
 * Turns caught exceptions into text for staff and for the debug log. The one-argument of() takes
 * cloud mode only when a default app exists and is not embedded, then dispatches on the
 * exception's dynamic type. Cloud database and account errors become a fixed Turkish sentence
 * keyed by their code, with any web address from the service's message appended; in embedded mode
 * their own message passes through. The panel's service errors give text() and anything else gives
 * what(). Database and account details are written to the debug log before the staff text is
 * returned.
 */
#include "app/services/error_text.h"

#include "app/services/service_exception.h"
#include "platform/auth/auth_types.h"
#include "platform/core/default_app.h"
#include "platform/firestore/firestore_exception.h"

#include <QDebug>
#include <QHash>
#include <QRegularExpression>

namespace veltora::services {

namespace {

/// The sentence for the code; the service's own (English) detail stays in the debug log,
/// except a web address it names (where a missing database index is made).
QString serviceText(const QString &code, const QString &message)
{
    // Matches from http or https up to the first whitespace, so punctuation stuck to the end of
    // the address is kept. Static, so it is compiled only once.
    static const QRegularExpression address(QStringLiteral("https?://\\S+"));
    const QString sentence = ErrorText::sentence(code);
    // A failed match captures an empty string, so a message without an address gives the sentence
    // alone. Only the first address in the message is taken.
    const QString link = address.match(message).captured();
    return link.isEmpty() ? sentence : sentence + QLatin1Char(' ') + link;
}

} // namespace

QString ErrorText::sentence(const QString &code)
{
    // Built once, on the first call. Database codes and account-service codes share this one
    // table.
    static const QHash<QString, QString> sentences = {
        // The document database.
        {QStringLiteral("unavailable"),
         QStringLiteral("Veritabanı servisine şu an ulaşılamıyor; bağlantınızı denetleyip "
                        "yeniden deneyin.")},
        {QStringLiteral("permission-denied"), QStringLiteral("Bu işlem için yetkiniz yok.")},
        {QStringLiteral("not-found"), QStringLiteral("İstenen kayıt bulunamadı.")},
        {QStringLiteral("already-exists"), QStringLiteral("Bu kayıt zaten var.")},
        {QStringLiteral("failed-precondition"),
         QStringLiteral("İşlem şu anki durumda yapılamıyor.")},
        {QStringLiteral("aborted"),
         QStringLiteral("İşlem başka bir değişiklikle çakıştı; yeniden deneyin.")},
        {QStringLiteral("deadline-exceeded"),
         QStringLiteral("Veritabanı servisi zamanında yanıt vermedi; yeniden deneyin.")},
        {QStringLiteral("resource-exhausted"),
         QStringLiteral("Veritabanı servisinin kotası ya da sınırı doldu; biraz sonra yeniden "
                        "deneyin.")},
        {QStringLiteral("invalid-argument"),
         QStringLiteral("Veritabanı servisi gönderilen veriyi geçersiz buldu.")},
        {QStringLiteral("unauthenticated"),
         QStringLiteral("Oturumunuz doğrulanamadı; yeniden giriş yapın.")},
        {QStringLiteral("cancelled"), QStringLiteral("İşlem iptal edildi.")},
        // The account service.
        {QStringLiteral("user-not-found"),
         QStringLiteral("Bu bilgilere ait bir hesap bulunamadı.")},
        {QStringLiteral("wrong-password"), QStringLiteral("Şifre hatalı.")},
        {QStringLiteral("invalid-credential"),
         QStringLiteral("Giriş bilgileri hatalı ya da süresi dolmuş.")},
        {QStringLiteral("invalid-email"), QStringLiteral("E-posta adresi geçersiz.")},
        {QStringLiteral("email-already-in-use"),
         QStringLiteral("Bu e-posta adresi başka bir hesapta kullanılıyor.")},
        {QStringLiteral("weak-password"), QStringLiteral("Şifre çok zayıf.")},
        {QStringLiteral("user-disabled"), QStringLiteral("Bu hesap devre dışı bırakılmış.")},
        {QStringLiteral("too-many-requests"),
         QStringLiteral("Çok fazla deneme yapıldı; biraz sonra yeniden deneyin.")},
        {QStringLiteral("network-request-failed"),
         QStringLiteral("Hesap servisine ulaşılamadı; bağlantınızı denetleyin.")},
        {QStringLiteral("invalid-api-key"),
         QStringLiteral("Hesap servisi ayarlardaki API anahtarını kabul etmedi.")},
        {QStringLiteral("requires-recent-login"),
         QStringLiteral("Bu işlem için yeniden giriş yapmanız gerekiyor.")},
    };
    // An unknown or empty code falls back to the generic sentence, so the raw code is never shown.
    return sentences.value(code, QStringLiteral("Servis beklenmeyen bir hata bildirdi."));
}

QString ErrorText::missingProject()
{
    const core::DefaultApp *app = core::DefaultApp::instance();
    const QString id = app ? app->options().projectId : QString();
    // An empty project id, or no default app, drops the parentheses entirely. For example, id
    // "demo" gives "bulut projesi (demo) bulunamadı", while no id gives "bulut projesi
    // bulunamadı".
    return QStringLiteral("Ayarlardaki bulut projesi%1 bulunamadı ya da veritabanı yok; proje "
                          "kimliğini denetleyin.")
        .arg(id.isEmpty() ? QString() : QStringLiteral(" (") + id + QLatin1Char(')'));
}

QString ErrorText::databaseUnreachable()
{
    return QStringLiteral("Veritabanına ulaşılamıyor. Veritabanının yanıtı bekleniyor…");
}

QString ErrorText::of(const std::exception &error)
{
    const core::DefaultApp *app = core::DefaultApp::instance();
    // Without a default app this is not cloud mode, so database and account errors show their own
    // message.
    return of(error, app && !app->isEmbedded());
}

QString ErrorText::of(const std::exception &error, bool cloud)
{
    if (const auto *db = dynamic_cast<const firestore::FirestoreException *>(&error)) {
        qDebug().noquote() << "⚠️ Hata ayrıntısı: " + db->text();
        // The missing-project text is chosen only in cloud mode; in embedded mode the store's own
        // message is returned.
        if (cloud && db->isMissingProject())
            return missingProject();
        return cloud ? serviceText(db->code(), db->message()) : db->message();
    }
    if (const auto *auth = dynamic_cast<const auth::AuthException *>(&error)) {
        // forLog gives "[code] message" here, so the code reaches the log but never the returned
        // text.
        qDebug().noquote() << "⚠️ Hata ayrıntısı: " + forLog(error);
        return cloud ? serviceText(auth->code(), auth->message()) : auth->message();
    }
    // Service errors are neither logged nor translated; their text is shown exactly as given.
    if (const auto *service = dynamic_cast<const ServiceException *>(&error))
        return service->text();
    return QString::fromUtf8(error.what());
}

QString ErrorText::forLog(const std::exception &error)
{
    // Unlike of(), this does not depend on cloud mode, translates nothing and writes nothing to
    // the log.
    if (const auto *db = dynamic_cast<const firestore::FirestoreException *>(&error))
        return db->text();
    if (const auto *auth = dynamic_cast<const auth::AuthException *>(&error))
        return QStringLiteral("[%1] %2").arg(auth->code(), auth->message());
    if (const auto *service = dynamic_cast<const ServiceException *>(&error))
        return service->text();
    return QString::fromUtf8(error.what());
}

} // namespace veltora::services
