/*
 * Reads a report document into a HapReport and formats its type for the heading of the report
 * queue.
 */
#include "app/content/decks/hap_report.h"

#include "app/ui/turkish_text.h"

namespace veltora::content {

HapReport HapReport::fromFirestore(const firestore::DocumentSnapshot &snapshot)
{
    // Each field is read by its key and converted with toString(), passing the given fallback,
    // which is empty unless a caller names one.
    const auto text = [&](const char *key, const QString &fallback = QString()) {
        return snapshot.get(QString::fromLatin1(key)).toString(fallback);
    };
    // The values follow HapReport's member order, which this brace initialisation depends on.
    return {snapshot.id(),      text("deckId"), text("cardId"),
            text("question"),   text("answer"), text("reportType", QStringLiteral("Diğer")),
            text("explanation")};
}

QString HapReport::shownType() const
{
    QString spaced = reportType;
    // Underscores become spaces before upper-casing.
    spaced.replace(QLatin1Char('_'), QLatin1Char(' '));
    return ui::TurkishText::toUpper(spaced);
}

} // namespace veltora::content
