/*
 * Builds the blog's queries and runs its single-document reads and writes against the shared
 * database from Backends. The query builders return queries that have not run yet, for list models
 * to run. Each coroutine awaits one operation and lets any failure propagate to its caller.
 */
#include "app/content/blog/blog_article_store.h"

#include "app/services/backends.h"
#include "platform/firestore/firestore.h"

namespace veltora::content {

namespace {

firestore::Firestore &db()
{
    return services::Backends::database();
}

const QString kCreatedAt = QStringLiteral("createdAt");

} // namespace

firestore::Query BlogArticleStore::newestArticles()
{
    // The `true` argument gives the newest-first order the header describes.
    return db().collection(kArticles).orderBy(kCreatedAt, true);
}

firestore::Query BlogArticleStore::allArticles()
{
    return db().collection(kArticles);
}

firestore::Query BlogArticleStore::newestComments()
{
    // A collection group spans every `comments` collection, whatever document holds it, and the
    // limit caps the result at kCommentLimit.
    return db().collectionGroup(kComments).orderBy(kCreatedAt, true).limit(kCommentLimit);
}

firestore::Query BlogArticleStore::allSubscribers()
{
    return db().collection(kSubscribers);
}

firestore::Query BlogArticleStore::newestSubscribers()
{
    return db().collection(kSubscribers).orderBy(kCreatedAt, true);
}

firestore::Query BlogArticleStore::guidanceQuestions()
{
    return db()
        .collection(kRequests)
        .where(QStringLiteral("type"), QStringLiteral("=="), QStringLiteral("guidance_question"))
        .orderBy(kCreatedAt, true);
}

QCoro::Task<std::optional<firestore::Map>> BlogArticleStore::find(QString id)
{
    const firestore::DocumentReference ref = db().collection(kArticles).doc(id);
    auto read = ref.get();
    const firestore::DocumentSnapshot snapshot = co_await read;
    // A missing document gives nullopt rather than an empty map, so a caller can tell a deleted
    // article from one with no fields.
    if (!snapshot.exists())
        co_return std::nullopt;
    co_return snapshot.data();
}

QCoro::Task<QString> BlogArticleStore::add(firestore::Map fields)
{
    const firestore::CollectionReference articles = db().collection(kArticles);
    auto write = articles.add(fields);
    const firestore::DocumentReference added = co_await write;
    // The id is the one the database generated for the new document.
    co_return added.id();
}

QCoro::Task<void> BlogArticleStore::update(QString id, firestore::Map fields)
{
    const firestore::DocumentReference ref = db().collection(kArticles).doc(id);
    auto write = ref.update(fields);
    co_await write;
}

QCoro::Task<void> BlogArticleStore::removeArticle(QString id)
{
    const firestore::DocumentReference ref = db().collection(kArticles).doc(id);
    auto removal = ref.remove();
    co_await removal;
}

QCoro::Task<void> BlogArticleStore::removeComment(QString path)
{
    // The path is checked before a reference is built from it, since it is given whole rather than
    // built from a known collection.
    firestore::Firestore::checkDocumentPath(path);
    const firestore::DocumentReference ref = db().doc(path);
    auto removal = ref.remove();
    co_await removal;
}

QCoro::Task<void> BlogArticleStore::removeQuestion(QString id)
{
    const firestore::DocumentReference ref = db().collection(kRequests).doc(id);
    auto removal = ref.remove();
    co_await removal;
}

} // namespace veltora::content
