#pragma once

#include <QString>

namespace veltora::content {

/// What a new blog author is told: the blog site's address (a setting) and the
/// invitation text with the temporary password.
class BlogInvitation
{
public:
    /// The blog site's address, setting `web/blogUrl`; empty when not set.
    static QString blogUrl();
    /// The invitation text, lines joined by line breaks and ending with one.
    static QString text(const QString &name, const QString &email, const QString &password);
};

} // namespace veltora::content
