/*
 * Builds the fixed list of quick templates for the broadcast form. Each entry is initialised in
 * field order: label, kind, optional colour, title, text, target, link text and link address. The
 * home-screen templates leave the colour empty, and the two flash-alert templates carry amber and
 * blue.
 */
#include "app/content/broadcasts/broadcast_template.h"

#include "app/content/broadcasts/broadcast_form.h"
#include "platform/settings/settings.h"

namespace veltora::content {

QList<BroadcastTemplate> BroadcastTemplate::all()
{
    // The portal address is read again on every call, so the two templates that use it pick up a
    // changed setting the next time the list is built.
    const QString portal = settings::Settings::value(QStringLiteral("web/candidatePortalUrl"));
    // Every template targets all users.
    const QString all = QStringLiteral("all");
    // Some templates set a link text but an empty address; an empty address is never rejected by
    // linkProblem, so such a template can be sent without a link.
    return {
        {QStringLiteral("📢 ÖSYM Giriş Belgesi"), BroadcastForm::kHome, std::nullopt,
         QStringLiteral("ÖSYM Duyurusu: Sınav Giriş Belgeleri Yayınlandı! 📢"),
         QStringLiteral("KPSS Sınav Giriş Belgeleri ÖSYM AİS sistemi üzerinden erişime "
                        "açılmıştır. Sınav yerinizi kontrol edip renkli çıktınızı almayı "
                        "unutmayınız."),
         all, QStringLiteral("ÖSYM AİS Giriş"), portal},
        {QStringLiteral("📄 Yeni Akademi Özeti"), BroadcastForm::kHome, std::nullopt,
         QStringLiteral("Yeni Sınav Özeti Kütüphanede! 📚"),
         QStringLiteral("Sınavda en çok soru getiren konulara ait yeni ve güncel özet PDF "
                        "notları Akademi Kütüphanesi'ne yüklendi. Hemen inceleyip çalışmaya "
                        "başla!"),
         all, QStringLiteral("Kütüphaneyi Aç"), QString()},
        {QStringLiteral("🎯 Günün Motivasyonu"), BroadcastForm::kHome, std::nullopt,
         QStringLiteral("Asla Pes Etme! Başarın Çok Yakın 🚀"),
         QStringLiteral("Bugün hedeflerine bir adım daha yaklaşma vakti. Zorluklar geçici, "
                        "başarın ve ataman kalıcı olacak. Masaya otur ve fark yarat!"),
         all, QString(), QString()},
        {QStringLiteral("⏳ Sınav Başvuruları"), BroadcastForm::kUrgent, QStringLiteral("amber"),
         QStringLiteral("ÖSYM Sınav Başvuruları Başladı! ⚠️"),
         QStringLiteral("Sınav başvuru süreci resmen başladı. Başvurunuzu son gün sistem "
                        "yoğunluğuna bırakmadan tamamlamayı ve sınav ücretini yatırmayı "
                        "unutmayın."),
         all, QStringLiteral("ÖSYM Başvuru"), portal},
        {QStringLiteral("🏆 Haftalık Online Deneme"), BroadcastForm::kHome, std::nullopt,
         QStringLiteral("Haftalık Online Deneme Sınavı Yayında! 📝"),
         QStringLiteral("Haftalık Türkiye Geneli Deneme Sınavı aktifleşti! Hemen süreni "
                        "başlat, gerçek sınav provanı yap ve sıralamadaki yerini gör."),
         all, QStringLiteral("Denemeye Katıl"), QString()},
        {QStringLiteral("⚙️ Planlı Sistem Bakımı"), BroadcastForm::kUrgent,
         QStringLiteral("blue"), QStringLiteral("Planlı Sistem Bakım Bildirimi ⚙️"),
         QStringLiteral("Bu gece 03:00 - 04:00 saatleri arasında sizlere daha hızlı hizmet "
                        "verebilmek adına sunucu optimizasyon çalışması yapılacaktır."),
         all, QString(), QString()},
    };
}

} // namespace veltora::content
