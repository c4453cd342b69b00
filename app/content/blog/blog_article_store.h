#pragma once

#include "platform/firestore/query.h"
#include "platform/firestore/value.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace veltora::content {

/// The blog's documents: articles in `articles`, readers' comments in every collection
/// named "comments", the bulletin's subscribers and the readers' guidance questions in
/// `admin_requests`. Every operation raises the database's error.
class BlogArticleStore
{
public:
    static inline const QString kArticles = QStringLiteral("articles");
    static inline const QString kComments = QStringLiteral("comments");
    static inline const QString kSubscribers = QStringLiteral("newsletter_subscribers");
    static inline const QString kRequests = QStringLiteral("admin_requests");
    static constexpr int kCommentLimit = 40;

    /// Articles, newest first (those without `createdAt` are left out).
    static firestore::Query newestArticles();
    /// Every article, for the figures.
    static firestore::Query allArticles();
    /// The 40 newest comments of all articles together.
    static firestore::Query newestComments();
    static firestore::Query allSubscribers();
    static firestore::Query newestSubscribers();
    /// The readers' guidance questions, newest first.
    static firestore::Query guidanceQuestions();

    /// The stored fields of an article, or none when it is gone.
    static QCoro::Task<std::optional<firestore::Map>> find(QString id);
    /// Adds an article with a generated id and answers the id.
    static QCoro::Task<QString> add(firestore::Map fields);
    /// Changes the given fields of a stored article; raises not-found when it is gone.
    static QCoro::Task<void> update(QString id, firestore::Map fields);
    static QCoro::Task<void> removeArticle(QString id);
    /// Deletes a comment by its document path.
    static QCoro::Task<void> removeComment(QString path);
    static QCoro::Task<void> removeQuestion(QString id);
};

} // namespace veltora::content
