#pragma once

#include "platform/firestore/document_snapshot.h"
#include "platform/firestore/field_totals.h"
#include "platform/firestore/value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace veltora::content {

/// An article of `articles` as the editor writes it and the blog centre reads it.
class BlogArticle
{
public:
    /// The editor's inputs as typed.
    struct Form
    {
        QString title;
        QString summary;
        QString content;
        QString category = QStringLiteral("motivasyon");
        QString imageUrl;
        QString tags;
    };

    /// The blog centre's figures over every article.
    struct Figures
    {
        qint64 views = 0;
        qint64 articles = 0;
        qint64 reactions = 0; ///< clap, heart and fire (bulb is not counted here)
        QList<firestore::DocumentSnapshot> mostRead; ///< the five most read, most first
    };

    static inline const QString kDefaultCategory = QStringLiteral("motivasyon");
    /// The largest body the editor saves, in UTF-8 bytes: a document holds at most 1 MiB.
    static constexpr qsizetype kMaxContentBytes = 900 * 1000;

    /// The category keys in the order offered.
    static QStringList categories();
    /// A key upper-cased without Turkish rules (MOTIVASYON).
    static QString categoryLabel(const QString &key);

    /// The tags input split at every ",", each part trimmed, empty parts dropped.
    static QStringList splitTags(const QString &text);
    /// The refusal of a form before it is saved, or none.
    static std::optional<QString> check(const Form &form);
    /// The inputs of a stored article.
    static Form formOf(const firestore::Map &data);
    /// The fields every save writes (texts trimmed, `lastUpdated` a server timestamp).
    static firestore::Map savedFields(const Form &form, const QString &authorName);
    /// The fields only a new article gets besides.
    static firestore::Map creationFields();

    /// `views` of an article; 0 when missing.
    static qint64 views(const firestore::Map &data);
    /// The sum of `reactions` clap, heart and fire, with bulb when asked.
    static qint64 reactions(const firestore::Map &data, bool withBulb);
    /// The figures of the articles, from their counts alone (no article's text is read).
    static Figures figures(const QList<firestore::DocumentSnapshot> &articles);
    /// What the figures ask of a store: the sums of `views` and of the counted reactions,
    /// and the five most read articles with their titles, categories and reads.
    static firestore::TotalsRequest figuresRequest();
    /// The figures from the store's totals for figuresRequest().
    static Figures fromTotals(const firestore::Totals &totals);
    /// Whether the article's title or content holds the lower-cased search text.
    static bool matches(const firestore::Map &data, const QString &needle);
    /// The same for a stored article, reading its title and content alone.
    static bool storedMatches(const firestore::DocumentSnapshot &article, const QString &needle);
};

} // namespace veltora::content
