/*
 * Turns the editor's inputs into an article's stored fields and back, refuses a form that cannot
 * be saved, and derives the blog centre's counts and search matches from stored data. check() is
 * meant to pass before savedFields() is written, and creationFields() holds what only a new
 * article gets besides. figuresRequest() and fromTotals() share a layout: `views` is summed first
 * and the reactions after it, and fromTotals() reads the sums by that position. Both search
 * helpers compare with a needle the caller has already lower-cased.
 */
#include "app/content/blog/blog_article.h"

#include "app/ui/turkish_text.h"
#include "platform/firestore/projection.h"

#include <QUrl>

#include <algorithm>

namespace veltora::content {

using firestore::Map;
using firestore::Value;

QStringList BlogArticle::categories()
{
    return {QStringLiteral("motivasyon"), QStringLiteral("taktik"), QStringLiteral("ders"),
            QStringLiteral("psikoloji")};
}

QString BlogArticle::categoryLabel(const QString &key)
{
    return ui::TurkishText::toUpper(key);
}

// Example: " a, ,b ," gives ["a", "b"]; a text of only commas and spaces gives an empty list.
QStringList BlogArticle::splitTags(const QString &text)
{
    QStringList tags;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString tag = part.trimmed();
        if (!tag.isEmpty())
            tags.append(tag);
    }
    return tags;
}

std::optional<QString> BlogArticle::check(const Form &form)
{
    // The limit counts the UTF-8 bytes of the trimmed text, the same text savedFields() stores, so
    // whitespace around the body does not count toward it.
    if (form.content.trimmed().toUtf8().size() > kMaxContentBytes) {
        return QStringLiteral("Makale içeriği çok uzun: en fazla 900 KB kaydedilebilir.");
    }
    // A non-blank tags input that splits to nothing, such as ",,", is refused. A blank input is
    // allowed and saves an empty tag array.
    if (!form.tags.trimmed().isEmpty() && splitTags(form.tags).isEmpty()) {
        return QStringLiteral("Etiketler yalnızca virgülden oluşamaz: etiketleri virgülle "
                              "ayırarak yazın ya da alanı boş bırakın.");
    }
    const QString image = form.imageUrl.trimmed();
    if (!image.isEmpty()) {
        // StrictMode makes QUrl reject malformed input. A host is required as well, so "http:foo"
        // is refused although its scheme is allowed. The scheme is lower-cased before the
        // comparison.
        const QUrl url(image, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty()
            || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            return QStringLiteral("Görsel URL http:// veya https:// ile başlayan bir web "
                                  "adresi olmalıdır.");
        }
    }
    return std::nullopt;
}

// Rebuilds the editor's inputs from stored fields. The tags array is joined with ", ", so
// splitTags() gives the same list back. A missing or non-string category falls back to
// kDefaultCategory.
BlogArticle::Form BlogArticle::formOf(const Map &data)
{
    const auto text = [&data](const char *key) {
        return data.value(QString::fromLatin1(key)).toString();
    };
    Form form;
    form.title = text("title");
    form.summary = text("summary");
    form.content = text("content");
    form.imageUrl = text("imageUrl");
    QStringList tags;
    for (const Value &tag : data.value(QStringLiteral("tags")).toArray())
        tags.append(tag.toString());
    form.tags = tags.join(QStringLiteral(", "));
    const Value category = data.value(QStringLiteral("category"));
    form.category = category.type() == Value::Type::String ? category.toString() : kDefaultCategory;
    return form;
}

// Every save rewrites all the editor's fields and `lastUpdated`. The texts are trimmed, but the
// category is stored as chosen.
Map BlogArticle::savedFields(const Form &form, const QString &authorName)
{
    firestore::Array tags;
    for (const QString &tag : splitTags(form.tags))
        tags.append(tag);
    return {
        {QStringLiteral("title"), form.title.trimmed()},
        {QStringLiteral("summary"), form.summary.trimmed()},
        {QStringLiteral("content"), form.content.trimmed()},
        {QStringLiteral("category"), form.category},
        {QStringLiteral("imageUrl"), form.imageUrl.trimmed()},
        {QStringLiteral("tags"), tags},
        {QStringLiteral("authorName"), authorName},
        {QStringLiteral("lastUpdated"), firestore::FieldValue::serverTimestamp()},
    };
}

Map BlogArticle::creationFields()
{
    return {
        {QStringLiteral("createdAt"), firestore::FieldValue::serverTimestamp()},
        {QStringLiteral("views"), 0},
        {QStringLiteral("commentCount"), 0},
        {QStringLiteral("reactionCounts"), Map()},
    };
}

qint64 BlogArticle::views(const Map &data)
{
    return data.value(QStringLiteral("views")).toInt(0);
}

// Only the four kinds listed are summed, and any other key under `reactions` is ignored. Example:
// clap 3, heart 2 and bulb 4 give 9 with bulb and 5 without.
qint64 BlogArticle::reactions(const Map &data, bool withBulb)
{
    const Map counts = data.value(QStringLiteral("reactions")).toMap();
    qint64 sum = 0;
    for (const char *kind : {"clap", "heart", "fire", "bulb"}) {
        if (!withBulb && qstrcmp(kind, "bulb") == 0)
            continue;
        sum += counts.value(QString::fromLatin1(kind)).toInt(0);
    }
    return sum;
}

BlogArticle::Figures BlogArticle::figures(const QList<firestore::DocumentSnapshot> &articles)
{
    // Only the counted fields are read: an article's text stays encoded.
    return fromTotals(firestore::totalsOf(articles, figuresRequest()));
}

firestore::TotalsRequest BlogArticle::figuresRequest()
{
    // `bulb` is left out of these figures, unlike the article rows.
    return {.summed = {QStringLiteral("views"), QStringLiteral("reactions.clap"),
                       QStringLiteral("reactions.heart"), QStringLiteral("reactions.fire")},
            .rankedBy = QStringLiteral("views"),
            .ranked = 5,
            .rankedFields = {QStringLiteral("title"), QStringLiteral("category"),
                             QStringLiteral("views")}};
}

// The sums follow the order of figuresRequest().summed: index 0 is views and every later index is
// a reaction kind. Example: sums [120, 3, 5, 1] give 120 views and 9 reactions. An empty sums list
// leaves views at 0 through value(0).
BlogArticle::Figures BlogArticle::fromTotals(const firestore::Totals &totals)
{
    Figures figures;
    figures.articles = totals.documents;
    figures.views = totals.sums.value(0);
    for (qsizetype i = 1; i < totals.sums.size(); ++i)
        figures.reactions += totals.sums.at(i);
    figures.mostRead = totals.ranked;
    return figures;
}

// An empty needle matches without decoding anything. Otherwise only the title and content are
// projected out of the snapshot.
bool BlogArticle::storedMatches(const firestore::DocumentSnapshot &article, const QString &needle)
{
    return needle.isEmpty()
           || matches(firestore::projected(article,
                                           {QStringLiteral("title"), QStringLiteral("content")}),
                      needle);
}

bool BlogArticle::matches(const Map &data, const QString &needle)
{
    if (needle.isEmpty())
        return true;
    // Only the stored text is lower-cased with Turkish rules. The needle is compared as given, so
    // it must already be folded the same way.
    return ui::TurkishText::toLower(data.value(QStringLiteral("title")).toString()).contains(needle)
           || ui::TurkishText::toLower(data.value(QStringLiteral("content")).toString())
                  .contains(needle);
}

} // namespace veltora::content
