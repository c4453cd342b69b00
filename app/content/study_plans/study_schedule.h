#pragma once

#include "platform/firestore/value.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace veltora::content {

/// The study plan of one exam programme as `schedules/{programKey}` holds it: an ordered
/// list of days, each an ordered list of subjects.
class StudySchedule
{
public:
    using Days = QList<QStringList>;

    struct Programme
    {
        QString key;
        QString label;
    };

    /// The subject a new day or a "+" starts with.
    static inline const QString kNewSubject = QStringLiteral("Yeni Konu");
    /// The largest plan written, in bytes of its compact JSON form.
    static constexpr qint64 kMaxBytes = 1048576;

    /// The programmes in the chooser's order; the first is preset.
    static QList<Programme> programmes();

    /// The days of a stored document: a day map gives its `subjects`, a bare array gives
    /// itself. None when `days`, a day or a subject is of another kind.
    static std::optional<Days> fromData(const firestore::Map &data);
    /// `days` as stored: one map {subjects: [...]} per day.
    static firestore::Array toArray(const Days &days);
    /// {"days": [...]} as compact JSON in UTF-8, characters beyond ASCII unescaped.
    static QByteArray toJson(const Days &days);

    /// One line per day, its subjects joined by ", ".
    static QString toText(const Days &days);
    /// One day per line that keeps a subject: lines split at ",", parts trimmed, empty
    /// parts and empty lines dropped.
    static Days fromText(const QString &text);
};

} // namespace veltora::content
