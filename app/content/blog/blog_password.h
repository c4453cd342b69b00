#pragma once

#include <QString>

#include <functional>

namespace veltora::content {

/// Temporary passwords of blog authors: "Vt" and nine symbols with at least one
/// upper-case letter, lower-case letter, digit and special each; letters and digits that
/// are easily mistaken for one another (I, O, l, 0, 1) never appear.
class BlogPassword
{
public:
    static inline const QString kUpper = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ");
    static inline const QString kLower = QStringLiteral("abcdefghijkmnopqrstuvwxyz");
    static inline const QString kDigits = QStringLiteral("23456789");
    static inline const QString kSpecials = QStringLiteral("#!@%*");

    /// A random 32-bit value; every draw of generate() comes from one such source.
    using Source = std::function<quint32()>;

    /// A new temporary password from the system's secure random source.
    static QString generate();
    /// The same from `source` (tests give a scripted one).
    static QString generate(const Source &source);

    /// The 62 symbols of the four classes, in class order.
    static QString fillAlphabet();
};

} // namespace veltora::content
