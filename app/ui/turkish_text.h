#pragma once

#include <QString>

namespace veltora::ui {

/// The panel's one casing rule for Turkish texts: the language-neutral Unicode
/// mapping, applied character by character. Upper case turns both i and ı into the
/// plain capital I (never İ); lower case turns both I and İ into the plain small i
/// (never ı, and no combining dot). Every character keeps its length.
///
/// QString::toUpper/toLower use the full mapping (İ -> "i̇", two characters) and
/// QLocale("tr") the Turkish one (i -> İ); neither is what the panel shows.
class TurkishText
{
public:
    static QString toUpper(const QString &text);
    static QString toLower(const QString &text);
};

} // namespace veltora::ui
