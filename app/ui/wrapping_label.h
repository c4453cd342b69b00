#pragma once

#include <QLabel>

#include <array>
#include <memory>
#include <optional>

class QTextDocument;

namespace veltora::ui {

/// A label that breaks its text into lines and remembers the height it needs for the last
/// few widths. Qt's box layouts ask a wrapping label for its height at the same width many
/// times over while a screen is laid out (for its height and again for its minimum height,
/// from every layout around it), and a QLabel lays its whole text out anew for each
/// question. The heights are kept until the text or anything else they depend on changes.
/// A selectable label of plain text measures with a document of its own, laid out once
/// for each width: QLabel measures with the document it shows, laying it out again
/// afterwards at the width it had, which doubles every measure (and every measure shapes
/// the whole text again, slow for text full of colour emoji). The sizes are the ones
/// QLabel gives.
class WrappingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit WrappingLabel(const QString &text, QWidget *parent = nullptr);
    ~WrappingLabel() override;

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// Shows stored or fetched text: plain, and broken anywhere inside a long run without
    /// a space (a name or an address of hundreds of letters), so that the label never
    /// needs more than the width it is given.
    void setOutsideText(const QString &text);
    /// `text` with a zero-width break after every few letters of a run without a space
    /// longer than a usual word.
    static QString breakable(const QString &text);
    /// Whether `text` holds break marks of `breakable`.
    static bool hasBreaks(const QString &text);
    /// `text` as it was before `breakable`.
    static QString withoutBreaks(QString text);

protected:
    bool event(QEvent *event) override;

private:
    /// What the heights depend on that QLabel changes without an event.
    struct Basis
    {
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        Qt::Alignment alignment;
        bool wordWrap = false;
        int margin = 0;
        int indent = -1;
        Qt::TextInteractionFlags interaction;
        QFont font;
        QMargins contents;
        int frame = 0;

        bool operator==(const Basis &) const = default;
    };
    struct Height
    {
        int width = -1;
        int height = 0;
    };

    Basis basis() const;
    /// Drops what was measured if anything it depends on changed since.
    void follow() const;
    void forget() const;
    /// The size hints QLabel gives, measured with this label's own document; null when
    /// QLabel measures otherwise.
    struct Hints
    {
        QSize best;
        QSize minimum;
    };
    const Hints *documentHints() const;
    /// Whether QLabel would measure with a text document that this label can stand in for.
    bool measuresByDocument() const;
    /// The size QLabel gives at `width` (negative: the width it finds best), measured with
    /// this label's own document.
    QSize measured(int width) const;

    mutable Basis m_basis;
    /// Heights depend on the minimum size too; QLabel keeps its size hints over a change
    /// of it, and so does this label.
    mutable QSize m_minimum;
    mutable std::array<Height, 4> m_heights{};
    mutable size_t m_next = 0;
    mutable std::unique_ptr<QTextDocument> m_document;
    mutable std::optional<Hints> m_hints;
};

} // namespace veltora::ui
