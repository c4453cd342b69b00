#pragma once

#include "platform/firestore/document_snapshot.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace veltora::content {

/// One record of `blog_authors` as the authors tab shows it, with the readers' defaults.
struct BlogAuthor
{
    QString id;
    QString email;                       ///< "E-posta yok" when missing
    QString displayName;                 ///< "İsimsiz Yazar" when missing
    QString title;                       ///< "Blog Yazarı" only when the field is missing
    QString status;                      ///< "active" when missing
    std::optional<QString> tempPassword; ///< none when missing, null or empty
    bool mustChangePassword = false;     ///< false when missing
    bool changedPassword = false;        ///< `mustChangePassword` is exactly false
    QDateTime createdAt;                 ///< invalid when missing
    qint64 articleCount = 0;

    static BlogAuthor fromSnapshot(const firestore::DocumentSnapshot &doc);

    bool isActive() const { return status == QLatin1String("active"); }
    /// Up to two initials of the name, upper-cased; "YZ" when the name gives none.
    QString initials() const;
    /// The status that a status change writes: "suspended" for an active author.
    QString toggledStatus() const;
};

} // namespace veltora::content
