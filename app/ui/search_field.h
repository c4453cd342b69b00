#pragma once

#include "app/ui/admin_text_field.h"

class QTimer;

namespace veltora::ui {

/// A one-line search field: once typing pauses for a short delay it reports the search
/// text, trimmed and in lower case by the panel's Turkish casing rule, so that "İSTANBUL",
/// "istanbul" and "Istanbul" search alike. The same text is reported only once.
class SearchField : public AdminTextField
{
    Q_OBJECT

public:
    struct Params
    {
        QString label; ///< no label line when empty
        QString hint = QStringLiteral("Ara...");
        QString icon = QStringLiteral("search");
        int delayMs = kDefaultDelayMs;
        /// Whether blanks around the typed text are dropped; false searches for them too.
        bool trimmed = true;
    };

    static constexpr int kDefaultDelayMs = 300;

    explicit SearchField(const Params &params, QWidget *parent = nullptr);

    /// The search text as reported: lower case, trimmed unless the field keeps blanks.
    QString needle() const;
    /// A text folded the way needles are, for comparing stored texts with a needle.
    static QString fold(const QString &text);
    /// Whether `text` holds the needle (every text holds the empty needle).
    static bool matches(const QString &text, const QString &needle);

signals:
    void searchChanged(const QString &needle);

private:
    void report();

    QTimer *m_delay = nullptr;
    QString m_reported;
    bool m_trimmed = true;
};

} // namespace veltora::ui
