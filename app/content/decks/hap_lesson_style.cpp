/*
 * Maps lesson names to a Material Icons glyph and a colour, and turns those into the text forms a
 * deck stores. One lookup table serves both shown() and saved(), which differ only in the colour
 * of their fallback. The exam-group lesson lists are written out apart from the table, so a listed
 * lesson can lack a table entry and then takes the book fallback.
 */
#include "app/content/decks/hap_lesson_style.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QHash>

namespace veltora::content {

namespace {

// Built once on first use as a function-local static and shared by both lookups; keys are the
// exact lesson text, so any difference in case or spelling misses the table.
const QHash<QString, HapLessonStyle> &styles()
{
    static const QHash<QString, HapLessonStyle> table{
        {QStringLiteral("Türkçe"), {QStringLiteral("subject"), ui::Theme::sky()}},
        {QStringLiteral("Matematik"), {QStringLiteral("functions"), ui::Theme::amber()}},
        {QStringLiteral("Tarih"), {QStringLiteral("history_edu"), ui::Theme::red()}},
        {QStringLiteral("Coğrafya"), {QStringLiteral("public"), ui::Theme::grassGreen()}},
        {QStringLiteral("Vatandaşlık"), {QStringLiteral("gavel"), ui::Theme::violet()}},
        {QStringLiteral("Güncel Bilgiler"), {QStringLiteral("tips_and_updates"), ui::Theme::teal()}},
        {QStringLiteral("Fizik"), {QStringLiteral("speed"), ui::Theme::deepCyan()}},
        {QStringLiteral("Kimya"), {QStringLiteral("science"), ui::Theme::pink()}},
        {QStringLiteral("Biyoloji"), {QStringLiteral("biotech"), ui::Theme::grassGreen()}},
        {QStringLiteral("Edebiyat"), {QStringLiteral("auto_stories"), ui::Theme::purple()}},
    };
    return table;
}

} // namespace

HapLessonStyle HapLessonStyle::shown(const QString &lesson)
{
    // A lesson not in the table falls back to the book glyph in slateDark; this includes "Felsefe"
    // and "Din Kültürü", which lessonsOf() offers for "yks".
    return styles().value(lesson, {QStringLiteral("book"), ui::Theme::slateDark()});
}

HapLessonStyle HapLessonStyle::saved(const QString &lesson)
{
    // Same lookup as shown(); only the fallback colour differs, grey instead of slateDark.
    return styles().value(lesson, {QStringLiteral("book"), ui::Theme::grey()});
}

QStringList HapLessonStyle::lessonsOf(const QString &examGroup)
{
    // Compares the exact text, so any other group, including "all" or a different case, gets an
    // empty list.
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

QString HapLessonStyle::storedColor(const QColor &color)
{
    // Each channel is padded to two lower-case hex digits and alpha is dropped; for example red
    // 10, green 200, blue 0 becomes "0ac800".
    return QStringLiteral("%1%2%3")
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'));
}

QString HapLessonStyle::storedIcon(const QString &glyph)
{
    // Written as a decimal number; for example a code point of 0xE000 is stored as "57344".
    return QString::number(quint32(ui::MaterialIcon::codepoint(glyph)));
}

} // namespace veltora::content
