/*
 * Maps a lesson name to a Material icon name and a colour, lists the lessons of each exam group,
 * and turns a colour and an icon into the text forms a deck stores.
 */
#include "app/content/hap_lesson_style.h"

#include "app/ui/material_icon.h"

#include <QHash>

namespace veltora::content {

namespace {

const QHash<QString, HapLessonStyle> &styles()
{
    // Built once, on the first call. Lessons missing from the table, such as Felsefe and Din
    // Kültürü from the yks list, get the caller's fallback.
    static const QHash<QString, HapLessonStyle> table{
        {QStringLiteral("Türkçe"), {QStringLiteral("subject"), QColor(0x38, 0xBD, 0xF8)}},
        {QStringLiteral("Matematik"), {QStringLiteral("functions"), QColor(0xF5, 0x9E, 0x0B)}},
        {QStringLiteral("Tarih"), {QStringLiteral("history_edu"), QColor(0xEF, 0x44, 0x44)}},
        {QStringLiteral("Coğrafya"), {QStringLiteral("public"), QColor(0x22, 0xC5, 0x5E)}},
        {QStringLiteral("Vatandaşlık"), {QStringLiteral("gavel"), QColor(0x8B, 0x5C, 0xF6)}},
        {QStringLiteral("Güncel Bilgiler"),
         {QStringLiteral("tips_and_updates"), QColor(0x14, 0xB8, 0xA6)}},
        {QStringLiteral("Fizik"), {QStringLiteral("speed"), QColor(0x06, 0xB6, 0xD4)}},
        {QStringLiteral("Kimya"), {QStringLiteral("science"), QColor(0xEC, 0x48, 0x99)}},
        {QStringLiteral("Biyoloji"), {QStringLiteral("biotech"), QColor(0x22, 0xC5, 0x5E)}},
        {QStringLiteral("Edebiyat"), {QStringLiteral("auto_stories"), QColor(0xA8, 0x55, 0xF7)}},
    };
    return table;
}

} // namespace

// shown() and saved() differ only in the fallback colour for an unknown lesson; a listed lesson
// gets the same style from both.
HapLessonStyle HapLessonStyle::shown(const QString &lesson)
{
    return styles().value(lesson, {QStringLiteral("book"), QColor(0x64, 0x74, 0x8B)});
}

HapLessonStyle HapLessonStyle::saved(const QString &lesson)
{
    return styles().value(lesson, {QStringLiteral("book"), QColor(0x9E, 0x9E, 0x9E)});
}

QStringList HapLessonStyle::lessonsOf(const QString &examGroup)
{
    // Any exam group other than these two has no lessons.
    if (examGroup == QLatin1String("kpss"))
        return {QStringLiteral("Türkçe"),      QStringLiteral("Matematik"),
                QStringLiteral("Tarih"),       QStringLiteral("Coğrafya"),
                QStringLiteral("Vatandaşlık"), QStringLiteral("Güncel Bilgiler")};
    if (examGroup == QLatin1String("yks"))
        return {QStringLiteral("Türkçe"),   QStringLiteral("Matematik"),
                QStringLiteral("Tarih"),    QStringLiteral("Coğrafya"),
                QStringLiteral("Fizik"),    QStringLiteral("Kimya"),
                QStringLiteral("Biyoloji"), QStringLiteral("Edebiyat"),
                QStringLiteral("Felsefe"),  QStringLiteral("Din Kültürü")};
    return {};
}

// Six lowercase hex digits for red, green and blue, without alpha. For example, QColor(0x38, 0xBD,
// 0xF8) gives "38bdf8", which HapDeck::parseColor reads back as the opaque FF38BDF8.
QString HapLessonStyle::storedColor(const QColor &color)
{
    return QStringLiteral("%1%2%3")
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'));
}

// Stored as decimal text, which HapDeck::parseGlyph reads back because the text has no 0x prefix.
QString HapLessonStyle::storedIcon(const QString &glyph)
{
    return QString::number(quint32(ui::MaterialIcon::codepoint(glyph)));
}

} // namespace veltora::content
