#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace veltora::questions {

/// The constant tables the question bank offers: exam types, subjects and difficulties,
/// each in its display order with its Turkish label, and the subject rule.
class QuestionCatalog
{
public:
    struct Entry
    {
        QString key;
        QString label;
    };

    static const QList<Entry> &examTypes();
    static const QList<Entry> &subjects();
    static const QList<Entry> &difficulties();

    static QStringList examTypeKeys();
    static QStringList kpssKeys(); ///< the three KPSS levels in catalogue order
    static QStringList yksKeys();  ///< the three YKS fields in catalogue order
    static bool isKpss(const QString &examKey) { return examKey.startsWith(u"kpss"); }
    static bool isYks(const QString &examKey) { return examKey.startsWith(u"yks"); }

    /// Labels; a key without one is answered as itself.
    static QString examTypeLabel(const QString &key);
    static QString subjectLabel(const QString &key);
    static QString difficultyLabel(const QString &key);

    /// The subject keys a test meant for `examKeys` may have, in the order to offer them:
    /// all subjects for no key, the KPSS or the YKS set when only one group is chosen,
    /// else the four subjects both groups share.
    static QStringList getAvailableSubjects(const QStringList &examKeys);
};

} // namespace veltora::questions
