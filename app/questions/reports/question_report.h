#pragma once

#include "platform/firestore/value.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace veltora::questions {

/// A student's report of a wrong question: a document of `admin_requests` whose `type`
/// is one of the four report types, as the reports screen reads it.
struct QuestionReport
{
    static inline const QString collection = QStringLiteral("admin_requests");
    static inline const QString pending = QStringLiteral("pending");
    static inline const QString resolved = QStringLiteral("resolved");
    static inline const QString ignored = QStringLiteral("ignored");
    static inline const QString shakeOnly = QStringLiteral("shake_only");
    static inline const QString all = QStringLiteral("all");
    static inline const QString resolutionNote = QStringLiteral(
        "Soru test içerisinde başarıyla güncellendi ve düzeltildi.");

    /// "question_report", "shake_report", "question_error" and "soru_raporu".
    static const QStringList &types();

    QString id;
    firestore::Map data;

    static QuestionReport fromData(const QString &id, const firestore::Map &data);

    /// Marked by `isShakeReport`, the type "shake_report" or the source "shake".
    bool isShake() const;
    /// The stored status, or "pending" when it is missing or null.
    QString status() const;
    /// `reason`, or "Hata Bildirimi".
    QString reason() const;
    /// `note`, or `userComment` when there is no note; as stored.
    QString comment() const;
    /// `reporterName`, else `reporterEmail`, else "Öğrenci".
    QString reporter() const;
    /// `testTitle`, or "Belirtilmemiş Test".
    QString testTitle() const;
    /// "Soru #" and the index plus one, or the stored value when it is no integer; none
    /// without an index.
    std::optional<QString> indexBadge() const;
    /// The integer index, when there is one.
    std::optional<int> questionIndex() const;
    /// The creation time as "dd.MM.yyyy HH:mm" in local time, or "-".
    QString createdText() const;
    /// The text of a stored field; empty when missing.
    QString text(const QString &key) const;

    /// Whether the report is listed under `filter`.
    bool matchesFilter(const QString &filter) const;
    /// Whether `needle` (already lower-cased) occurs in the test title, the question, the
    /// reporter, the comment or the reason, each lower-cased.
    bool matchesSearch(const QString &needle) const;
};

} // namespace veltora::questions
