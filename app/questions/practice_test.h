#pragma once

#include "app/questions/test_question.h"
#include "platform/firestore/value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace veltora::questions {

/// A document of `practice_tests` as the question bank reads it, with the readers'
/// defaults; `data` keeps the fields as received.
struct PracticeTest
{
    static inline const QString collection = QStringLiteral("practice_tests");

    QString id;
    firestore::Map data;
    std::optional<QString> title;
    QStringList examTypes;     ///< `examTypes`, else `examType` alone, else empty
    bool hasExamTypes = false; ///< whether either field is stored, even as an empty list
    std::optional<QString> subject;
    QString difficulty = QStringLiteral("orta");
    QList<TestQuestion> questions;
    QString createdBy = QStringLiteral("Bilinmeyen Admin");
    QString authorUid;             ///< empty when missing or null
    std::optional<QString> status; ///< as stored
    bool isApproved = false;
    std::optional<QString> rejectionReason;

    static PracticeTest fromData(const QString &id, const firestore::Map &data);

    /// The stored status, else "approved" for an approved flag, else waiting.
    QString derivedStatus() const;
    /// Published: stored status "approved" or the approved flag.
    bool isPublished() const;
    /// The title, or "Başlıksız Test".
    QString displayTitle() const;
    /// The title, or "Test", as decisions name the test to its author.
    QString notificationTitle() const;
    /// The exam keys a card shows: the stored ones (none for a stored empty list), or
    /// "genel" alone when neither exam field is stored.
    QStringList cardExamKeys() const;

    /// Whether `role` is the head manager's role text, compared exactly.
    static bool isHeadManager(const QString &role);

    struct NewTest
    {
        QString title; ///< trimmed
        QStringList examTypes;
        QString subject;
        QString difficulty;
        QList<TestQuestion> questions;
        QString createdBy;
        std::optional<QString> authorUid; ///< none: nobody signed in (stored as null)
        bool byHeadManager = false;
    };
    /// The fields of a new test document: published at once when a head manager wrote
    /// it, else waiting for approval; `createdAt` is the server's time.
    static firestore::Map creationData(const NewTest &test);
};

} // namespace veltora::questions
