/*
 * A fixed catalogue of cosmetic items (frames, avatars, titles), built once in a function-local
 * static and returned by reference. ofType filters it by its type string. Each helper fills only
 * the fields its type uses: frames get a colour, avatars an emoji, titles only key and name, and
 * the other fields stay default-constructed.
 */
#include "app/members/cosmetics_catalogue.h"

namespace veltora::members {

namespace {

CosmeticEntry frame(const char *key, const char *name, QRgb colour)
{
    return {QString::fromUtf8(key),
            QStringLiteral("frame"),
            QString::fromUtf8(name),
            QColor(colour),
            {}};
}

CosmeticEntry avatar(const char *key, const char *name, const char *emoji)
{
    return {QString::fromUtf8(key),
            QStringLiteral("avatar"),
            QString::fromUtf8(name),
            {},
            QString::fromUtf8(emoji)};
}

CosmeticEntry title(const char *key, const char *name)
{
    return {QString::fromUtf8(key), QStringLiteral("title"), QString::fromUtf8(name), {}, {}};
}

} // namespace

const QList<CosmeticEntry> &CosmeticsCatalogue::entries()
{
    // Built on the first call and kept for the program's lifetime; the order here is the order
    // ofType returns.
    static const QList<CosmeticEntry> all = {
        frame("frame_gold", "Altın", 0xFFC107),
        frame("frame_neon", "Neon", 0x00BCD4),
        frame("frame_fire", "Alev", 0xF44336),
        frame("frame_rainbow", "Gökkuşağı", 0x9C27B0),
        frame("frame_gold_pulse", "Kraliyet Altını", 0xFF9800),
        frame("frame_cyber", "Siber Uzay", 0x7C4DFF),
        avatar("avatar_cat", "Kedi", "😺"),
        avatar("avatar_robot", "Robot", "🤖"),
        avatar("avatar_owl", "Bilge Baykuş", "🦉"),
        avatar("avatar_ninja", "Soru Ninjası", "🥷"),
        avatar("avatar_alien", "Zeka Küpü", "👽"),
        title("title_math", "Matematik Bükücü"),
        title("title_history", "Tarih Kurdu"),
        title("title_pomo", "Pomodoro Üstadı"),
        title("title_turkce", "Paragraf Avcısı"),
        title("title_cog", "Harita Kaşifi"),
        title("title_vat", "Hukuk Elçisi"),
        title("title_legend", "Efsanevi Aday"),
        title("title_ghost", "Kütüphane Hayaleti"),
    };
    return all;
}

// Returns copies in catalogue order. The type must match exactly ("frame", "avatar" or "title");
// any other string, including an empty one, gives an empty list.
QList<CosmeticEntry> CosmeticsCatalogue::ofType(const QString &type)
{
    QList<CosmeticEntry> out;
    for (const CosmeticEntry &entry : entries()) {
        if (entry.type == type)
            out.append(entry);
    }
    return out;
}

} // namespace veltora::members
