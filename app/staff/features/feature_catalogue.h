#pragma once

#include <QList>
#include <QString>

namespace veltora::staff {

/// The features of the members' application that the switch screen sets, in the order
/// of its grid, with their categories and the notes staff can take over in one click.
class FeatureCatalogue
{
public:
    struct Definition
    {
        QString key;
        QString title;
        QString category;
        QString defaultStatus;
    };

    struct NoteTemplate
    {
        QString emoji;
        QString title;
        QString text;
    };

    static inline const QString kAllCategories = QStringLiteral("Tümü");

    static const QList<Definition> &definitions();
    /// The chips' categories, "Tümü" first.
    static const QStringList &categories();
    static const QList<NoteTemplate> &noteTemplates();
};

} // namespace veltora::staff
