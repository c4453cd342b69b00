#pragma once

#include "app/ui/theme.h"
#include "platform/firestore/value.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace veltora::content {

/// A daily information card of `daily_contents` and its vocabularies: categories with
/// their icons, tags, target exam groups, card colours, the share text template and the
/// list's filter.
class DailyContentCard
{
public:
    /// What the create form holds; texts as typed.
    struct Form
    {
        QString title;
        QString description;
        QString examTip;
        QString category = QStringLiteral("GÜNCEL");
        QString tag = QStringLiteral("💡 Hap Bilgi");
        QString target = QStringLiteral("herkes");
        QString color = QStringLiteral("cyan");
    };

    /// The inputs of a share text; those not given are taken from the form.
    struct ShareInputs
    {
        std::optional<QString> title;
        std::optional<QString> content;
        std::optional<QString> examTip;
        std::optional<QString> category;
        std::optional<QString> tag;
    };

    struct Choice
    {
        QString value;
        QString label;
    };

    struct NamedColor
    {
        QString name;
        QColor color;
    };

    static inline const QString kAllCategories = QStringLiteral("Tümü");
    static inline const QString kDefaultTip = QStringLiteral(
        "Örnek Soru: Bu başlık sınavda kavram veya yorum sorusu olarak karşınıza çıkabilir.");

    static QStringList categories();
    static QStringList tags();
    static QList<Choice> targets();
    static QList<NamedColor> colors();
    /// The accent for a colour name that is not in the table.
    static QColor fallbackColor() { return ui::Theme::cyan(); }

    /// The Material icon of a category (any casing); the newspaper for others.
    static QString categoryIcon(const QString &category);
    /// The colour of a name, or the accent for a name that is not in the table.
    static QColor colorOf(const QString &name);
    /// The colour of a stored `color` value of any kind.
    static QColor storedColor(const firestore::Value &value);

    /// The share text of the inputs, missing ones taken from `form` (trimmed; the
    /// default tip for an empty tip).
    static QString shareText(const Form &form, const ShareInputs &inputs = {});
    /// The share text of a stored card: its `shareText`, else built from its fields,
    /// missing ones taken from `form`.
    static QString shareTextOf(const firestore::Map &card, const Form &form);
    /// The document of a new card built from `form` on the local date `today`.
    static firestore::Map newCard(const Form &form, const QDate &today);
    /// A date as a card stores it: "yyyy-MM-dd".
    static QString dateText(const QDate &date);

    /// Whether a card is listed for a lower-case search text and a category filter.
    static bool matches(const firestore::Map &card, const QString &search,
                        const QString &categoryFilter);

    /// The text of a field when it is a text, else empty (fields of other kinds show as
    /// missing).
    static QString text(const firestore::Map &card, const QString &field);
    static bool hasText(const firestore::Map &card, const QString &field);
};

} // namespace veltora::content
