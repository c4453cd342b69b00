/*
 * Maps a stored exam key to its Turkish label, with several spellings of one exam sharing a label
 * and unknown keys shown upper-cased.
 */
#include "app/members/requests/exam_label.h"

#include "app/ui/turkish_text.h"

#include <QHash>

namespace veltora::members {

QString ExamLabel::of(const firestore::Value &key)
{
    // The table is built once, on first call; all its keys are lower-case so they match the
    // normalized key.
    static const QHash<QString, QString> labels{
        {QStringLiteral("yks_sayisal"), QStringLiteral("YKS (Sayısal)")},
        {QStringLiteral("yks_say"), QStringLiteral("YKS (Sayısal)")},
        {QStringLiteral("yks_esit_agirlik"), QStringLiteral("YKS (Eşit Ağırlık)")},
        {QStringLiteral("yks_ea"), QStringLiteral("YKS (Eşit Ağırlık)")},
        {QStringLiteral("yks_sozel"), QStringLiteral("YKS (Sözel)")},
        {QStringLiteral("yks_soz"), QStringLiteral("YKS (Sözel)")},
        {QStringLiteral("yks_dil"), QStringLiteral("YKS (Dil)")},
        {QStringLiteral("yks"), QStringLiteral("YKS (Genel)")},
        {QStringLiteral("kpss"), QStringLiteral("KPSS")},
        {QStringLiteral("dgs"), QStringLiteral("DGS")},
        {QStringLiteral("ales"), QStringLiteral("ALES")},
        {QStringLiteral("lgs"), QStringLiteral("LGS")},
        {QStringLiteral("genel"), QStringLiteral("Genel")},
    };
    // A number, a map or a missing field all read as "Belirtilmemiş".
    if (key.type() != firestore::Value::Type::String)
        return QStringLiteral("Belirtilmemiş");
    const QString stored = key.toString();
    // Example: " YKS_EA " lower-cases and trims to "yks_ea", giving "YKS (Eşit Ağırlık)"; "tyt" is
    // unknown and falls back to "TYT".
    const QString normalized = ui::TurkishText::toLower(stored).trimmed();
    if (normalized.isEmpty())
        return QStringLiteral("Belirtilmemiş");
    // The fallback upper-cases the stored text, not the trimmed one, so surrounding spaces stay in
    // it.
    return labels.value(normalized, ui::TurkishText::toUpper(stored));
}

} // namespace veltora::members
