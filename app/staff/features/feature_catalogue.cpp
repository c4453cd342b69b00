/*
 * Holds the fixed lists behind the feature switch screen: the features with their keys, titles,
 * categories and default statuses, then the category chips, then the ready-made notes. Each list
 * is a function-local static, built on first use and returned by reference. The management view
 * makes one card per definition and matches cards to definitions by position. Each definition's
 * key is also the field name of that feature's entry in the stored document.
 */
#include "app/staff/features/feature_catalogue.h"

namespace veltora::staff {

const QList<FeatureCatalogue::Definition> &FeatureCatalogue::definitions()
{
    // The order here is the order of the grid; a feature's entry in the stored document overrides
    // these titles, categories and statuses.
    static const QList<Definition> all{
        {"podcast", "Sesli Akademi (Podcast)", "Akademi", "coming_soon"},
        {"video_lectures", "Video Akademi", "Akademi", "active"},
        {"pdf_notes", "PDF Not Merkezi", "Akademi", "active"},
        {"pdf_library", "PDF Kütüphanem", "Akademi", "active"},
        {"test_screen", "Soru Bankası & Test", "Çalışma", "active"},
        {"deneme_sinavi", "Deneme Sınavları", "Çalışma", "active"},
        {"hap_bilgiler", "Hap Bilgiler", "Çalışma", "active"},
        {"schedule", "Ders Programım", "Çalışma", "active"},
        {"guncel", "Güncel Bilgiler", "Çalışma", "active"},
        {"rehberlik", "Rehberlik & Strateji", "Çalışma", "active"},
        {"study_alarm", "Çalışma Alarmı", "Çalışma", "active"},
        {"teneffus", "Teneffüs (Mini Oyunlar)", "Mola & Oyun", "active"},
        {"pomodoro", "Pomodoro Sayacı", "Mola & Oyun", "active"},
        {"map", "Başarı Haritası", "Mola & Oyun", "active"},
        {"chat", "Genel Sohbet Odası", "Topluluk", "active"},
        {"groups", "Çalışma Grupları", "Topluluk", "active"},
        {"ranking", "Liderlik Sıralaması", "Topluluk", "active"},
        {"kantin", "Kantin & Mağaza", "Topluluk", "active"},
        {"ai_chat", "Veltora AI Asistan", "AI & Asistan", "active"},
        {"pc_connect", "PC Giriş & QR", "Araçlar", "active"},
    };
    // Every default status is one of `FeatureItem`'s status values, so the counters of the
    // management view count each feature before any entry is stored.
    return all;
}

const QStringList &FeatureCatalogue::categories()
{
    // Apart from the first entry, these must match the definitions' category texts, since
    // filtering compares them after lower-casing. A category missing here has no chip of its own
    // and shows only under the first chip.
    static const QStringList all{kAllCategories,
                                 QStringLiteral("Akademi"),
                                 QStringLiteral("Çalışma"),
                                 QStringLiteral("Mola & Oyun"),
                                 QStringLiteral("Topluluk"),
                                 QStringLiteral("AI & Asistan"),
                                 QStringLiteral("Araçlar")};
    return all;
}

const QList<FeatureCatalogue::NoteTemplate> &FeatureCatalogue::noteTemplates()
{
    // The dialog lays these out three per row, so these five fill one full row and a second row of
    // two. Clicking one replaces the note field's text with `text`.
    static const QList<NoteTemplate> all{
        {"🛠️", "Teknik Aksaklık",
         "Teknik bir aksaklık nedeniyle bu modülde kısa süreli bir bakım çalışması yapıyoruz. "
         "Ekiplerimiz düzeltme üzerinde çalışıyor, anlayışınız için teşekkür ederiz."},
        {"⚡", "Altyapı & Güncelleme",
         "Sunucu altyapımızı ve soru veri tabanımızı sizler için güncelliyoruz. Çok yakında "
         "daha hızlı ve güçlü şekilde geri dönecektir!"},
        {"🎙️", "Çok Yakında (Podcast/İçerik)",
         "Bu özellik şu an stüdyo kayıt ve içerik hazırlık aşamasındadır! Tamamlandığında siz "
         "değerli adaylarımızın kullanımına açılacaktır. İlginiz için teşekkürler!"},
        {"📚", "Müfredat Uyarlaması",
         "Yeni sınav müfredatı ve soru dağılımına uygun güncellemeler yapılmaktadır. En güncel "
         "haliyle yakında yayında!"},
        {"🚀", "Geliştirme Molası",
         "Sizlere daha kusursuz bir deneyim sunmak için son rötuşları yapıyoruz. Çok kısa süre "
         "sonra hizmetinizde olacağız."},
    };
    return all;
}

} // namespace veltora::staff
