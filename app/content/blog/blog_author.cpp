/*
 * Reads a stored author into BlogAuthor, giving each text field a fallback when it is missing or
 * not a string, and derives the values shown for an author. The password-change field is turned
 * into two flags, and createdAt is set only from a real timestamp.
 */
#include "app/content/blog/blog_author.h"

#include "app/ui/turkish_text.h"

namespace veltora::content {

BlogAuthor BlogAuthor::fromSnapshot(const firestore::DocumentSnapshot &doc)
{
    const firestore::Map &data = doc.data();
    const auto text = [&data](const char *key, const QString &fallback) {
        const firestore::Value value = data.value(QString::fromLatin1(key));
        return value.type() == firestore::Value::Type::String ? value.toString() : fallback;
    };
    BlogAuthor author;
    author.id = doc.id();
    author.email = text("email", QStringLiteral("E-posta yok"));
    author.displayName = text("displayName", QStringLiteral("İsimsiz Yazar"));
    author.title = text("title", QStringLiteral("Blog Yazarı"));
    author.status = text("status", QStringLiteral("active"));
    const QString password = text("tempPassword", QString());
    // An empty or missing temporary password leaves tempPassword unset rather than holding an
    // empty text.
    if (!password.isEmpty())
        author.tempPassword = password;
    const firestore::Value must = data.value(QStringLiteral("mustChangePassword"));
    // One field gives two flags: true sets only mustChangePassword, false sets only
    // changedPassword, and a missing or non-boolean value leaves both false.
    author.mustChangePassword = must.type() == firestore::Value::Type::Boolean && must.toBool();
    author.changedPassword = must.type() == firestore::Value::Type::Boolean && !must.toBool();
    const firestore::Value created = data.value(QStringLiteral("createdAt"));
    if (created.type() == firestore::Value::Type::Timestamp)
        author.createdAt = created.toTimestamp().toDateTime();
    author.articleCount = data.value(QStringLiteral("articleCount")).toInt(0);
    return author;
}

QString BlogAuthor::initials() const
{
    // Example: "deniz yilmaz" gives "DY". Splitting "  ali" yields two empty parts first, which
    // give no letters, so the result falls back to "YZ".
    const QStringList parts = displayName.split(QLatin1Char(' '));
    QString letters;
    for (int i = 0; i < qMin(2, int(parts.size())); ++i) {
        if (!parts.at(i).isEmpty())
            letters += parts.at(i).at(0);
    }
    letters = ui::TurkishText::toUpper(letters);
    return letters.isEmpty() ? QStringLiteral("YZ") : letters;
}

QString BlogAuthor::toggledStatus() const
{
    return isActive() ? QStringLiteral("suspended") : QStringLiteral("active");
}

} // namespace veltora::content
