/*
 * Holds the fixed cosmetics catalogue as one list built on first use and hands out references to
 * it, while ofType copies out the entries of one type. The three helpers fill the CosmeticEntry
 * aggregate in field order, leaving colour or emoji at their defaults for the types that do not
 * use them.
 */
#include "app/members/members/cosmetics_catalogue.h"

#include "app/ui/theme.h"

namespace veltora::members {

namespace {

CosmeticEntry frame(const char *key, const char *name, const QColor &colour)
{
    // Frames carry a theme colour and leave the emoji empty.
    return {QString::fromUtf8(key), QStringLiteral("frame"), QString::fromUtf8(name), colour, {}};
}

CosmeticEntry avatar(const char *key, const char *name, const char *emoji)
{
    // Avatars leave the colour as a default, invalid QColor and carry the emoji.
    return {QString::fromUtf8(key),
            QStringLiteral("avatar"),
            QString::fromUtf8(name),
            {},
            QString::fromUtf8(emoji)};
}

CosmeticEntry title(const char *key, const char *name)
{
    // Titles carry neither a colour nor an emoji.
    return {QString::fromUtf8(key), QStringLiteral("title"), QString::fromUtf8(name), {}, {}};
}

} // namespace

const QList<CosmeticEntry> &CosmeticsCatalogue::entries()
{
    // A function-local static is built once, on the first call, and lives for the whole program.
    // Its order is the order ofType returns and the order in which the dialog lays out chips. It
    // holds 6 frames, 5 avatars and 8 titles.
    static const QList<CosmeticEntry> all = {
        frame("frame_gold", "Altın", ui::Theme::gold()),
        frame("frame_neon", "Neon", ui::Theme::turquoise()),
        frame("frame_fire", "Alev", ui::Theme::scarlet()),
        frame("frame_rainbow", "Gökkuşağı", ui::Theme::magenta()),
        frame("frame_gold_pulse", "Kraliyet Altını", ui::Theme::tangerine()),
        frame("frame_cyber", "Siber Uzay", ui::Theme::ultraviolet()),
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

// Each call builds a new list by scanning all entries, so changing the result never touches the
// catalogue. An unknown type gives an empty list.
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
