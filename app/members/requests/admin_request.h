#pragma once

#include "platform/firestore/document_snapshot.h"

#include <QColor>
#include <QString>
#include <QStringList>

namespace veltora::members {

/// One member request of `admin_requests` as the requests centre reads it, with every
/// field's default applied. The mobile application writes these documents; any field may
/// be missing or of another type, which reads as missing.
struct AdminRequest
{
    static inline const QString kCollection = QStringLiteral("admin_requests");

    // Types the centre sorts into its tabs.
    static inline const QString profanity = QStringLiteral("profanity");
    static inline const QString profanityReport = QStringLiteral("profanity_report");
    static inline const QString reportMessage = QStringLiteral("report_msg");
    static inline const QString bug = QStringLiteral("bug");
    static inline const QString report = QStringLiteral("report");
    static inline const QString suggestionComplaint = QStringLiteral("suggestion_complaint");
    static inline const QString suggestion = QStringLiteral("suggestion");
    static inline const QString examChange = QStringLiteral("exam_change");
    static inline const QString guidanceQuestion = QStringLiteral("guidance_question");

    // Statuses.
    static inline const QString pending = QStringLiteral("pending");
    static inline const QString resolved = QStringLiteral("resolved");
    static inline const QString rejected = QStringLiteral("rejected");

    /// The three profanity types, counted by the member's violation counter.
    static QStringList profanityTypes();

    QString id;
    QString type;       ///< "report" when missing
    QString status;     ///< "pending" when missing
    QString subjectUid; ///< `uid`, else `targetUid`; empty when neither is a usable id
    QString displayName;
    QString email;
    QString reporterName; ///< "Sistem / Anonim" when missing
    QString messageId;    ///< empty when not a usable id
    QString detail;       ///< the first of blockedMessage, message, text, reason
    QString examNote;     ///< the first non-blank of reason, message, text
    firestore::Value currentExam;
    firestore::Value requestedExam;

    static AdminRequest fromSnapshot(const firestore::DocumentSnapshot &doc);
    /// A text usable as one document id: not empty and without "/"; else empty.
    static QString documentId(const firestore::Value &value);

    bool isPending() const { return status == pending; }
    bool isExamChange() const { return type == examChange; }
    bool isProfanity() const;
    /// Whether the request names the exam the member asks for.
    bool hasRequestedExam() const;
    /// "UYGUNSUZ İÇERİK", "ÖNERİ", "SİSTEM HATASI", "REHBERLİK SORUSU" or "RAPOR".
    QString cardTitle() const;
    /// The Material icon of the card's leading symbol.
    QString iconName() const;
    /// "Durum: " with "REDDEDİLDİ", "ÇÖZÜLDÜ" or "BEKLİYOR".
    QString statusLine() const;
    /// Orange while pending, green for every other status.
    QColor statusColor() const;
    /// "ŞÜPHELİ: " with the name, else the address, else "Anonim".
    QString suspectLine() const;
};

} // namespace veltora::members
