/*
 * Holds the question bank's fixed exam-type, subject and difficulty tables as key and label pairs
 * and answers lookups over them. The tables are function-local statics built on the first call, so
 * each accessor hands back a reference to the same list. Labels come from a linear scan of the
 * right table. The subject rule sorts the chosen exam keys by their KPSS or YKS prefix and picks
 * one of four fixed subject lists.
 */
#include "app/questions/question_catalog.h"

namespace veltora::questions {

namespace {

// Scans in table order and the first equal key wins. An unknown or empty key falls through and is
// answered as itself, so a stored key that no table knows still displays.
QString labelIn(const QList<QuestionCatalog::Entry> &table, const QString &key)
{
    for (const QuestionCatalog::Entry &entry : table) {
        if (entry.key == key)
            return entry.label;
    }
    return key;
}

QStringList keysOf(const QList<QuestionCatalog::Entry> &table)
{
    QStringList keys;
    for (const QuestionCatalog::Entry &entry : table)
        keys.append(entry.key);
    return keys;
}

} // namespace

const QList<QuestionCatalog::Entry> &QuestionCatalog::examTypes()
{
    // Built once on the first call and kept for the program's life; the order of the entries is
    // the display order.
    static const QList<Entry> table{
        {QStringLiteral("yks_sayisal"), QStringLiteral("YKS Sayısal")},
        {QStringLiteral("yks_esit_agirlik"), QStringLiteral("YKS Eşit Ağırlık")},
        {QStringLiteral("yks_sozel"), QStringLiteral("YKS Sözel")},
        {QStringLiteral("kpss_lisans"), QStringLiteral("KPSS Lisans")},
        {QStringLiteral("kpss_onlisans"), QStringLiteral("KPSS Önlisans")},
        {QStringLiteral("kpss_ortaogretim"), QStringLiteral("KPSS Ortaöğretim")},
    };
    return table;
}

const QList<QuestionCatalog::Entry> &QuestionCatalog::subjects()
{
    static const QList<Entry> table{
        {QStringLiteral("turkce"), QStringLiteral("Türkçe")},
        {QStringLiteral("matematik"), QStringLiteral("Matematik")},
        {QStringLiteral("tarih"), QStringLiteral("Tarih")},
        {QStringLiteral("cografya"), QStringLiteral("Coğrafya")},
        {QStringLiteral("vatandaslik"), QStringLiteral("Vatandaşlık")},
        {QStringLiteral("guncel_bilgiler"), QStringLiteral("Güncel Bilgiler")},
        {QStringLiteral("edebiyat"), QStringLiteral("Edebiyat")},
        {QStringLiteral("fizik"), QStringLiteral("Fizik")},
        {QStringLiteral("kimya"), QStringLiteral("Kimya")},
        {QStringLiteral("biyoloji"), QStringLiteral("Biyoloji")},
        {QStringLiteral("felsefe"), QStringLiteral("Felsefe")},
        {QStringLiteral("din"), QStringLiteral("Din Kültürü")},
        {QStringLiteral("fen"), QStringLiteral("Fen Bilimleri")},
    };
    return table;
}

const QList<QuestionCatalog::Entry> &QuestionCatalog::difficulties()
{
    static const QList<Entry> table{
        {QStringLiteral("kolay"), QStringLiteral("Kolay")},
        {QStringLiteral("orta"), QStringLiteral("Orta")},
        {QStringLiteral("zor"), QStringLiteral("Zor")},
    };
    return table;
}

QStringList QuestionCatalog::examTypeKeys()
{
    return keysOf(examTypes());
}

// Written out apart from the exam-type table, so a KPSS level added to the table does not appear
// here unless it is added here too.
QStringList QuestionCatalog::kpssKeys()
{
    return {QStringLiteral("kpss_lisans"), QStringLiteral("kpss_onlisans"),
            QStringLiteral("kpss_ortaogretim")};
}

QStringList QuestionCatalog::yksKeys()
{
    return {QStringLiteral("yks_sayisal"), QStringLiteral("yks_esit_agirlik"),
            QStringLiteral("yks_sozel")};
}

QString QuestionCatalog::examTypeLabel(const QString &key)
{
    return labelIn(examTypes(), key);
}

QString QuestionCatalog::subjectLabel(const QString &key)
{
    return labelIn(subjects(), key);
}

QString QuestionCatalog::difficultyLabel(const QString &key)
{
    return labelIn(difficulties(), key);
}

QStringList QuestionCatalog::getAvailableSubjects(const QStringList &examKeys)
{
    if (examKeys.isEmpty())
        return keysOf(subjects());
    // Each key sets at most one flag, by its prefix, and a key with neither prefix sets none. For
    // {"kpss_lisans", "yks_sozel"} both flags end true and the four shared subjects are answered.
    // A list of only unknown keys leaves both flags false and also lands on the shared four.
    bool kpss = false;
    bool yks = false;
    for (const QString &key : examKeys) {
        kpss = kpss || isKpss(key);
        yks = yks || isYks(key);
    }
    if (kpss && !yks) {
        return {QStringLiteral("turkce"),      QStringLiteral("matematik"),
                QStringLiteral("tarih"),       QStringLiteral("cografya"),
                QStringLiteral("vatandaslik"), QStringLiteral("guncel_bilgiler")};
    }
    // Only YKS fields are chosen: eleven subjects, in an order of their own rather than the
    // table's, with edebiyat third.
    if (yks && !kpss) {
        return {QStringLiteral("turkce"),   QStringLiteral("matematik"), QStringLiteral("edebiyat"),
                QStringLiteral("tarih"),    QStringLiteral("cografya"),  QStringLiteral("felsefe"),
                QStringLiteral("din"),      QStringLiteral("fizik"),     QStringLiteral("kimya"),
                QStringLiteral("biyoloji"), QStringLiteral("fen")};
    }
    return {QStringLiteral("turkce"), QStringLiteral("matematik"), QStringLiteral("tarih"),
            QStringLiteral("cografya")};
}

} // namespace veltora::questions
