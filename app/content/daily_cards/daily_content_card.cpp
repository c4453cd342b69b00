/*
 * Static helpers that turn a create form or a stored card map into what the dashboard shows and
 * stores: fixed lists of categories, tags, target groups and colour names, lookups from a category
 * to an icon and from a colour name to a colour, the share text, the document of a new card and
 * the list filter. shareText is the only template. newCard stores its result with no inputs given,
 * while shareTextOf prefers a stored `shareText` and otherwise feeds the card's own text fields in
 * as inputs, so form values fill only the fields a card lacks. A field holding a value of another
 * kind counts as missing through text and hasText.
 */
#include "app/content/daily_cards/daily_content_card.h"

#include "app/ui/theme.h"
#include "app/ui/turkish_text.h"

namespace veltora::content {

using firestore::Map;
using firestore::Value;

QStringList DailyContentCard::categories()
{
    // The first entry, GÜNCEL, is the form's default category; categoryIcon has no entry for it,
    // so it gets the newspaper icon.
    return {QStringLiteral("GÜNCEL"),  QStringLiteral("KPSS"),        QStringLiteral("YKS"),
            QStringLiteral("EKONOMİ"), QStringLiteral("VATANDAŞLIK"), QStringLiteral("KÜLTÜR"),
            QStringLiteral("TARİH"),   QStringLiteral("COĞRAFYA"),    QStringLiteral("MOTİVASYON")};
}

QStringList DailyContentCard::tags()
{
    return {QStringLiteral("💡 Hap Bilgi"),
            QStringLiteral("🔥 Öncelikli"),
            QStringLiteral("⚡ Hızlı Tekrar"),
            QStringLiteral("📖 Okuma Metni"),
            QStringLiteral("🏛️ Genel Kültür"),
            QStringLiteral("🎯 Sınav Taktiği"),
            QStringLiteral("⭐ Önemli")};
}

QList<DailyContentCard::Choice> DailyContentCard::targets()
{
    return {{QStringLiteral("herkes"), QStringLiteral("Tüm Sınavlar")},
            {QStringLiteral("kpss_all"), QStringLiteral("KPSS Grubu")},
            {QStringLiteral("yks_all"), QStringLiteral("YKS Grubu")}};
}

QList<DailyContentCard::NamedColor> DailyContentCard::colors()
{
    // The names are what a card's `color` field stores; colorOf scans this list in order, so the
    // first matching name wins.
    return {{QStringLiteral("cyan"), ui::Theme::sky()},
            {QStringLiteral("amber"), ui::Theme::amber()},
            {QStringLiteral("green"), ui::Theme::grassGreen()},
            {QStringLiteral("purple"), ui::Theme::violet()},
            {QStringLiteral("pink"), ui::Theme::pink()},
            {QStringLiteral("teal"), ui::Theme::teal()}};
}

QString DailyContentCard::categoryIcon(const QString &category)
{
    // Both the argument and each table key go through the same TurkishText::toUpper, so a category
    // in any casing that upper-cases to a table key matches it.
    const QString upper = ui::TurkishText::toUpper(category);
    const struct
    {
        QString category;
        const char *icon;
    } icons[] = {
        {ui::TurkishText::toUpper(QStringLiteral("KPSS")), "school"},
        {ui::TurkishText::toUpper(QStringLiteral("YKS")), "menu_book"},
        {ui::TurkishText::toUpper(QStringLiteral("EKONOMİ")), "trending_up"},
        {ui::TurkishText::toUpper(QStringLiteral("VATANDAŞLIK")), "account_balance"},
        {ui::TurkishText::toUpper(QStringLiteral("KÜLTÜR")), "palette"},
        {ui::TurkishText::toUpper(QStringLiteral("TARİH")), "history_edu"},
        {ui::TurkishText::toUpper(QStringLiteral("COĞRAFYA")), "public"},
        {ui::TurkishText::toUpper(QStringLiteral("MOTİVASYON")), "bolt"},
    };
    for (const auto &entry : icons) {
        if (upper == entry.category)
            return QString::fromLatin1(entry.icon);
    }
    // Any category not in the table, including GÜNCEL and an empty text, falls through to here.
    return QStringLiteral("newspaper");
}

QColor DailyContentCard::colorOf(const QString &name)
{
    // colors() builds a fresh list on each call, and this is a linear scan over its six entries.
    for (const NamedColor &entry : colors()) {
        if (entry.name == name)
            return entry.color;
    }
    return fallbackColor();
}

QColor DailyContentCard::storedColor(const Value &value)
{
    if (value.isNull())
        return fallbackColor();
    // A value of another kind is looked up by its debug text, so it gives a table colour only when
    // that text equals a colour name; otherwise it gives the fallback.
    const QString name = value.type() == Value::Type::String ? value.toString()
                                                             : value.debugString();
    return colorOf(name);
}

QString DailyContentCard::shareText(const Form &form, const ShareInputs &inputs)
{
    // Only the form's texts are trimmed here. Category, tag and any given input are used exactly
    // as they are.
    const QString formTip = form.examTip.trimmed();
    // value_or lets a given input win even when it is empty. Example: inputs.examTip set to ""
    // leaves the tip line blank, while an unset examTip with a form tip of "  " trims to empty and
    // yields kDefaultTip.
    const QString title = inputs.title.value_or(form.title.trimmed());
    const QString content = inputs.content.value_or(form.description.trimmed());
    const QString tip = inputs.examTip.value_or(formTip.isEmpty() ? kDefaultTip : formTip);
    const QString category = inputs.category.value_or(form.category);
    const QString tag = inputs.tag.value_or(form.tag);
    // The lines are joined with '\n'; the asterisks mark bold text in messaging apps.
    const QStringList lines{
        QStringLiteral("📌 *VELTORA - GÜNCEL BİLGİ RADARI*"),
        QString(),
        QStringLiteral("🏷️ *Kategori:* ") + category + QStringLiteral(" (") + tag
            + QStringLiteral(")"),
        QStringLiteral("💡 *Başlık:* ") + title,
        QString(),
        QStringLiteral("📝 *Açıklama:* ") + content,
        QString(),
        QStringLiteral("❓ *Sınavda Nasıl Çıkabilir?*"),
        tip,
        QString(),
        QStringLiteral("📲 Sınav maratonunda güncel kalmak için sen de *Veltora* uygulamasını "
                       "indir!"),
    };
    return lines.join(QLatin1Char('\n'));
}

QString DailyContentCard::text(const Map &card, const QString &field)
{
    const Value value = card.value(field);
    return value.type() == Value::Type::String ? value.toString() : QString();
}

bool DailyContentCard::hasText(const Map &card, const QString &field)
{
    return card.value(field).type() == Value::Type::String;
}

QString DailyContentCard::shareTextOf(const Map &card, const Form &form)
{
    // A stored `shareText` that is a text wins even when it is empty, so such a card shares an
    // empty string.
    if (hasText(card, QStringLiteral("shareText")))
        return text(card, QStringLiteral("shareText"));
    const auto field = [&card](const QString &name) -> std::optional<QString> {
        if (!hasText(card, name))
            return std::nullopt;
        return text(card, name);
    };
    ShareInputs inputs;
    inputs.title = field(QStringLiteral("title"));
    // `text` is preferred to `description`; newCard writes the same trimmed body to both, so for
    // new cards the two agree.
    inputs.content = field(QStringLiteral("text"));
    if (!inputs.content)
        inputs.content = field(QStringLiteral("description"));
    inputs.examTip = field(QStringLiteral("examQuestionTip"));
    inputs.category = field(QStringLiteral("category"));
    inputs.tag = field(QStringLiteral("tag"));
    // Each field the card lacks, such as a missing `examQuestionTip`, is filled from the form,
    // where an empty trimmed tip becomes kDefaultTip.
    return shareText(form, inputs);
}

QString DailyContentCard::dateText(const QDate &date)
{
    // The pattern zero-pads month and day, so a card's `date` text can be compared for equality
    // with this function's result for the current day.
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

Map DailyContentCard::newCard(const Form &form, const QDate &today)
{
    const QString title = form.title.trimmed();
    const QString body = form.description.trimmed();
    const QString typedTip = form.examTip.trimmed();
    // The stored share text is built from the same form with no inputs, so it matches what the
    // form preview showed. `likes` starts at 0 and `createdAt` is a server timestamp sentinel.
    return {
        {QStringLiteral("title"), title},
        {QStringLiteral("text"), body},
        {QStringLiteral("description"), body},
        {QStringLiteral("examQuestionTip"), typedTip.isEmpty() ? kDefaultTip : typedTip},
        {QStringLiteral("category"), form.category},
        {QStringLiteral("tag"), form.tag},
        {QStringLiteral("hedefSinav"), form.target},
        {QStringLiteral("color"), form.color},
        {QStringLiteral("date"), dateText(today)},
        {QStringLiteral("createdAt"), firestore::FieldValue::serverTimestamp()},
        {QStringLiteral("likes"), 0},
        {QStringLiteral("shareText"), shareText(form)},
    };
}

bool DailyContentCard::matches(const Map &card, const QString &search, const QString &categoryFilter)
{
    const QString category = text(card, QStringLiteral("category"));
    // The search is expected to be lower-case already and is compared with the Turkish lower-case
    // title and category only. An empty search lets every card through.
    const bool textMatch = search.isEmpty()
                           || ui::TurkishText::toLower(text(card, QStringLiteral("title")))
                                  .contains(search)
                           || ui::TurkishText::toLower(category).contains(search);
    // The kAllCategories filter passes every card; any other filter must equal the card's category
    // after upper-casing both sides.
    const bool categoryMatch = categoryFilter == kAllCategories
                               || ui::TurkishText::toUpper(category)
                                      == ui::TurkishText::toUpper(categoryFilter);
    return textMatch && categoryMatch;
}

} // namespace veltora::content
