/*
 * Inspects a shown Qt screen for layout faults: texts outside the area or cut by parents,
 * overlapping labels, texts too large for their boxes, undrawn or clipped marks on Turkish
 * capitals, wholly hidden texts, editable text inputs with no cap, widgets left in the bare Fusion
 * look, and scroll columns narrower than their content. Most checks start from shownWidgets, which
 * narrows the area's descendants to visible text-bearing widgets on the current page. They measure
 * in window coordinates through rectIn and visibleRect. Each check returns one message per problem
 * built with describe, and all() joins them in a fixed order. The checks that grab pictures
 * briefly change a widget's text, geometry or style and then restore them, so the window must
 * already be shown and exposed.
 */
#include "tests/screens/screen_checks.h"

#include "app/ui/capped_text_edit.h"
#include "app/ui/full_page.h"
#include "app/ui/modal_sheet.h"
#include "app/ui/painted_texts.h"
#include "app/ui/transient_message_bar.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTextDocument>
#include <QTextEdit>

namespace veltora::test {

namespace {

/// Turkish capitals with a mark and the bare letter under it.
const QList<QPair<QChar, QChar>> kMarkedCapitals{
    {QChar(0x0130), QLatin1Char('I')}, // İ
    {QChar(0x011E), QLatin1Char('G')}, // Ğ
    {QChar(0x00DC), QLatin1Char('U')}, // Ü
    {QChar(0x00D6), QLatin1Char('O')}, // Ö
    {QChar(0x015E), QLatin1Char('S')}, // Ş
    {QChar(0x00C7), QLatin1Char('C')}, // Ç
};

// Only labels and abstract buttons give text here; any other widget, one that paints its own texts
// included, yields an empty string, so missingCapitalMarks and hiddenByParents pass such widgets
// over.
QString textOf(const QWidget *widget)
{
    if (auto label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return QString();
}

// Counterpart of textOf, used by markRows to swap a caption and put it back; any other kind of
// widget is left untouched.
void setTextOf(QWidget *widget, const QString &text)
{
    if (auto label = qobject_cast<QLabel *>(widget))
        label->setText(text);
    else if (auto button = qobject_cast<QAbstractButton *>(widget))
        button->setText(text);
}

// Follows QLabel's own choice of format: explicit rich text, or AutoText whose content Qt's
// heuristic takes for markup, such as "<b>x</b>".
bool isRichText(const QLabel *label)
{
    return label->textFormat() == Qt::RichText
           || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// Strict: the walk begins at the parent, so a widget is never its own ancestor, and it runs up to
// the top-level widget.
bool isAncestor(const QWidget *ancestor, const QWidget *widget)
{
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (w == ancestor)
            return true;
    }
    return false;
}

// QSize(40, 20) gives "40x20".
QString sizeText(const QSize &size)
{
    return QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
}

} // namespace

ScreenChecks::ScreenChecks(QWidget *window, QWidget *area)
    : m_window(window)
    , m_area(area)
{}

// The text is cut to 40 characters and its newlines are turned into spaces so that each problem
// stays on one line; "Bir\nİki\nÜç" in a QLabel gives "QLabel 'Bir İki Üç'". The class name comes
// from the meta object, so it names the most-derived class.
QString ScreenChecks::describe(const QWidget *widget)
{
    QString text = textOf(widget).left(40);
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QString line = QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" '")
                   + text + QLatin1Char('\'');
    if (!widget->objectName().isEmpty())
        line += QStringLiteral(" (") + widget->objectName() + QLatin1Char(')');
    return line;
}

QList<QWidget *> ScreenChecks::shownWidgets() const
{
    // A full page pushed over the window is the screen; what it covers is not shown.
    const ui::FullPage *page = nullptr;
    // When more than one full page is visible, the last one in findChildren order wins.
    for (const ui::FullPage *pushed : m_window->findChildren<ui::FullPage *>()) {
        if (pushed->isVisible())
            page = pushed;
    }
    QList<QWidget *> shown;
    const QList<QWidget *> all = m_area->findChildren<QWidget *>();
    for (QWidget *widget : all) {
        // isVisible is false when any ancestor is hidden, so one test covers the whole chain.
        if (!widget->isVisible() || widget->size().isEmpty())
            continue;
        // With a page pushed, only widgets inside that page count; the page itself is never a
        // label or button, so it never needs to pass this test.
        if (page && !isAncestor(page, widget))
            continue;
        if (!qobject_cast<QLabel *>(widget) && !qobject_cast<QAbstractButton *>(widget)
            && !qobject_cast<ui::PaintedTexts *>(widget))
            continue;
        // Floating message bars and sheets of their own are not part of the screen.
        bool foreign = false;
        // The walk stops at m_area, so when the area is the surface inside a sheet, the sheet
        // above it does not mark its own texts as foreign.
        for (QWidget *w = widget->parentWidget(); w && w != m_area; w = w->parentWidget()) {
            if (qobject_cast<ui::TransientMessageBar *>(w) || qobject_cast<ui::ModalSheet *>(w))
                foreign = true;
        }
        // A widget whose visible part is empty is left to hiddenByParents, which reports it as
        // wholly cut off.
        if (foreign || visibleRect(widget).isEmpty())
            continue;
        shown.append(widget);
    }
    return shown;
}

QRect ScreenChecks::rectIn(const QWidget *widget) const
{
    // mapTo needs m_window in the widget's parent chain; for m_window itself this gives QRect(0,
    // 0, width, height).
    return QRect(widget->mapTo(m_window, QPoint(0, 0)), widget->size());
}

// Intersects the widget's rectangle with each ancestor's up to and including the window. A button
// at (60, 0) 80x30 inside a box at (10, 10) 100x30 has the rect (70, 10, 80, 30), and what stays
// visible is (70, 10, 40, 30).
QRect ScreenChecks::visibleRect(const QWidget *widget) const
{
    QRect rect = rectIn(widget);
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        rect &= rectIn(w);
        if (w == m_window)
            break;
    }
    return rect;
}

bool ScreenChecks::insideScrollArea(const QWidget *widget) const
{
    for (const QWidget *w = widget->parentWidget(); w && w != m_window; w = w->parentWidget()) {
        // A viewport's parent is its scroll area, so a widget counts as scrolled when an ancestor
        // below the window is some scroll area's viewport. Scrolled content may lie beyond the
        // viewport on purpose.
        auto area = qobject_cast<const QAbstractScrollArea *>(w->parentWidget());
        if (area && area->viewport() == w)
            return true;
    }
    return false;
}

QStringList ScreenChecks::outsideOrCut() const
{
    QStringList problems;
    // The area clipped to the window, so an area that spills past the window edge cannot vouch for
    // texts off-screen.
    const QRect areaRect = rectIn(m_area) & rectIn(m_window);
    for (QWidget *widget : shownWidgets()) {
        if (insideScrollArea(widget))
            continue;
        const QRect rect = rectIn(widget);
        // A button at (250, 120) 100x30 in a surface at (100, 100) 300x150 lies at window x 350 to
        // 450, past the surface's right edge at 400, and is reported as outside. A widget that
        // lies inside the area but is clipped by a nearer parent gets the second message instead.
        if (!areaRect.contains(rect)) {
            problems.append(QStringLiteral("outside the visible area: ") + describe(widget));
        } else if (visibleRect(widget) != rect) {
            problems.append(QStringLiteral("cut off by its parent: ") + describe(widget));
        }
    }
    return problems;
}

QStringList ScreenChecks::overlappingLabels() const
{
    QList<QLabel *> labels;
    for (QWidget *widget : shownWidgets()) {
        auto label = qobject_cast<QLabel *>(widget);
        // A label with neither text nor pixmap draws nothing and cannot overlap anything visibly.
        if (label && (!label->text().isEmpty() || !label->pixmap().isNull()))
            labels.append(label);
    }
    QStringList problems;
    for (int i = 0; i < labels.size(); ++i) {
        // Starting j at i + 1 tests each unordered pair once and never pairs a label with itself.
        for (int j = i + 1; j < labels.size(); ++j) {
            // A label nested in another is placed within it on purpose, so nesting is not overlap.
            if (isAncestor(labels[i], labels[j]) || isAncestor(labels[j], labels[i]))
                continue;
            // Only visible parts are compared. Labels at (10, 10, 100, 20) and (50, 20, 100, 20)
            // share the strip (50, 20, 60, 10); labels that merely touch at an edge do not
            // intersect.
            if (visibleRect(labels[i]).intersects(visibleRect(labels[j])))
                problems.append(QStringLiteral("labels overlap: ") + describe(labels[i])
                                + QStringLiteral(" / ") + describe(labels[j]));
        }
    }
    return problems;
}

// Each shown widget takes one of three paths: its own painted texts, a push button's caption, or a
// label's text; check boxes and other buttons match none of them and are skipped.
QStringList ScreenChecks::cutTexts() const
{
    QStringList problems;
    for (QWidget *widget : shownWidgets()) {
        if (auto painted = qobject_cast<ui::PaintedTexts *>(widget)) {
            // Texts the widget paints itself: each within its rectangle, and the
            // rectangle within the widget.
            const QRectF bounds = QRectF(widget->rect()).adjusted(-1, -1, 1, 1);
            for (const ui::PaintedTexts::Text &text : painted->paintedTexts()) {
                if (text.text.isEmpty())
                    continue;
                const QFontMetrics metrics(text.font);
                const QStringList lines = text.text.split(QLatin1Char('\n'));
                int width = 0;
                for (const QString &line : lines)
                    width = qMax(width, metrics.horizontalAdvance(line));
                // The height allows one line of the font per newline-separated line: three lines
                // at a 16-pixel line height need 48, which a 12-pixel rectangle cannot hold.
                const QSize needed(width, metrics.height() * int(lines.size()));
                // One pixel of slack for rounding. The rectangle must also lie within the widget:
                // a text at x 110, 40 wide, in a 120-wide widget reaches 150, past the bound of
                // 121, and is reported even though it fits its own rectangle.
                if (needed.width() <= text.rect.width() + 1
                    && needed.height() <= text.rect.height() + 1 && bounds.contains(text.rect))
                    continue;
                problems.append(QStringLiteral("painted text cut (")
                                + sizeText(text.rect.toAlignedRect().size())
                                + QStringLiteral(" at x ") + QString::number(text.rect.x())
                                + QStringLiteral(" in ") + sizeText(widget->size())
                                + QStringLiteral(" < ") + sizeText(needed)
                                + QStringLiteral("): '") + text.text + QStringLiteral("' in ")
                                + describe(widget));
            }
        }
        // A push button is cut when it is narrower than its size hint, or lower than its minimum
        // size hint.
        if (auto button = qobject_cast<QPushButton *>(widget)) {
            if (!button->text().isEmpty()
                && (button->width() < button->sizeHint().width()
                    || button->height() < button->minimumSizeHint().height()))
                problems.append(QStringLiteral("caption cut (") + sizeText(button->size())
                                + QStringLiteral(" < ") + sizeText(button->sizeHint())
                                + QStringLiteral("): ") + describe(button));
            // Buttons never reach the label path below.
            continue;
        }
        auto label = qobject_cast<QLabel *>(widget);
        if (!label || label->text().isEmpty())
            continue;
        // contentsRect already leaves out the frame and the contents margins; the label's margin()
        // is taken off each side as well.
        const QRect inner = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                           -label->margin(), -label->margin());
        QSize needed;
        if (label->wordWrap()) {
            // A wrapping label adapts its lines to its width, so only the height it needs at its
            // current width matters; the width reported is simply its own.
            needed = QSize(0, label->heightForWidth(label->width()));
            if (needed.height() <= label->height())
                continue;
            needed.setWidth(label->width());
        } else if (isRichText(label)) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            document.setDocumentMargin(0);
            document.setHtml(label->text());
            // The label's font and a zero document margin make the document lay the text out like
            // the label; idealWidth is the width needed without extra wrapping.
            needed = QSize(qCeil(document.idealWidth()), qCeil(document.size().height()));
            if (needed.width() <= inner.width() && needed.height() <= inner.height())
                continue;
        } else {
            const QFontMetrics metrics(label->font());
            const QStringList lines = label->text().split(QLatin1Char('\n'));
            int width = 0;
            for (const QString &line : lines)
                width = qMax(width, metrics.horizontalAdvance(line));
            const int height = metrics.height() * int(lines.size());
            needed = QSize(width, height);
            // One pixel of rounding either way.
            if (width <= inner.width() + 1 && height <= inner.height() + 1)
                continue;
        }
        // The message shows the label's outer size beside the size that was needed.
        problems.append(QStringLiteral("text cut (") + sizeText(label->size())
                        + QStringLiteral(" < ") + sizeText(needed) + QStringLiteral("): ")
                        + describe(label));
    }
    return problems;
}

namespace {

/// The rows in which two pictures of the same size differ.
int differingRows(const QImage &a, const QImage &b)
{
    // Pictures of different sizes cannot be compared row by row, and -1 tells that case apart.
    if (a.size() != b.size())
        return -1;
    int rows = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // The first differing pixel counts its row once, and the scan moves on to the next
            // row.
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

/// The rows that the marks of `marked` take in `widget` as drawn in its own rectangle
/// (`free` false) or with room above and below its text (`free` true): the widget drawn
/// with the marked capital compared with the bare letter, in the same font.
int markRows(QWidget *widget, const QString &text, QChar marked, QChar bare, bool free)
{
    // Extra pixels given above and below the text in the free drawing.
    constexpr int room = 24;
    const QRect geometry = widget->geometry();
    const QMargins margins = widget->contentsMargins();
    if (free) {
        // The same text box, moved down into a taller widget: nothing is cut at its edges.
        widget->setContentsMargins(margins + QMargins(0, room, 0, room));
        // The margins grow by 24 at the top and at the bottom while the height grows by 48, so the
        // contents rectangle keeps its size and moves 24 pixels down. Anything drawn above or
        // below it now lands inside the widget instead of being clipped at its edge.
        widget->setGeometry(geometry.adjusted(0, 0, 0, 2 * room));
    }
    const QImage with = widget->grab().toImage();
    QString plain = text;
    plain.replace(marked, bare);
    setTextOf(widget, plain);
    // Same widget, same size and font, with only this capital swapped for its bare letter, so
    // every differing row belongs to the mark.
    const QImage without = widget->grab().toImage();
    // The text is put back before the geometry, so the widget leaves exactly as it came.
    setTextOf(widget, text);
    if (free) {
        widget->setContentsMargins(margins);
        widget->setGeometry(geometry);
    }
    return differingRows(with, without);
}

} // namespace

// Each marked capital found in the text is tested on its own, with only that capital replaced. No
// differing rows at all means the mark is not drawn; for a label, fewer rows than in the free
// drawing means part of the mark is clipped.
QStringList ScreenChecks::missingCapitalMarks() const
{
    QStringList problems;
    for (QWidget *widget : shownWidgets()) {
        const QString text = textOf(widget);
        for (const auto &[marked, bare] : kMarkedCapitals) {
            if (!text.contains(marked))
                continue;
            const int drawn = markRows(widget, text, marked, bare, false);
            if (drawn == 0) {
                problems.append(QStringLiteral("mark of ") + marked + QStringLiteral(" not drawn: ")
                                + describe(widget));
                continue;
            }
            // A button draws its caption in its whole rectangle; a label in the rectangle
            // within its margins, which the free drawing keeps.
            if (!qobject_cast<QLabel *>(widget))
                continue;
            // With the dot of İ rising above a label that is exactly cap-high, the normal drawing
            // shows fewer rows of the mark, or none, than the free drawing does.
            const int whole = markRows(widget, text, marked, bare, true);
            if (drawn < whole) {
                problems.append(QStringLiteral("mark of ") + marked + QStringLiteral(" cut (")
                                + QString::number(drawn) + QStringLiteral(" of ")
                                + QString::number(whole) + QStringLiteral(" rows): ")
                                + describe(widget));
            }
        }
    }
    return problems;
}

// Picks the same text-bearing kinds as shownWidgets, but keeps only those with a text whose
// visible part is empty, skipping anything inside scroll areas or floating bars and sheets. A
// label at y 40 inside a sheet 30 high at (10, 10) lies at window y 50 to 69, wholly below the
// sheet's y 10 to 39.
QStringList ScreenChecks::hiddenByParents() const
{
    QStringList problems;
    const QList<QWidget *> all = m_area->findChildren<QWidget *>();
    for (QWidget *widget : all) {
        if (!widget->isVisible() || widget->size().isEmpty() || textOf(widget).isEmpty())
            continue;
        if (!qobject_cast<QLabel *>(widget) && !qobject_cast<QAbstractButton *>(widget)
            && !qobject_cast<ui::PaintedTexts *>(widget))
            continue;
        bool foreign = false;
        for (QWidget *w = widget->parentWidget(); w && w != m_area; w = w->parentWidget()) {
            if (qobject_cast<ui::TransientMessageBar *>(w) || qobject_cast<ui::ModalSheet *>(w))
                foreign = true;
        }
        if (foreign || insideScrollArea(widget) || !visibleRect(widget).isEmpty())
            continue;
        problems.append(QStringLiteral("shown but wholly cut off: ") + describe(widget));
    }
    return problems;
}

// Searches the whole window, hidden widgets included. A QPlainTextEdit passes when it is read-only
// or a CappedTextEdit; a QTextEdit passes only when it is read-only.
QStringList ScreenChecks::uncappedTextInputs() const
{
    QStringList problems;
    for (const QPlainTextEdit *edit : m_window->findChildren<QPlainTextEdit *>()) {
        if (!edit->isReadOnly() && !qobject_cast<const ui::CappedTextEdit *>(edit))
            problems.append(describe(edit) + QStringLiteral(" takes text without a cap"));
    }
    for (const QTextEdit *edit : m_window->findChildren<QTextEdit *>()) {
        if (!edit->isReadOnly())
            problems.append(describe(edit) + QStringLiteral(" takes text without a cap"));
    }
    return problems;
}

namespace {

/// Whether a style sheet of the widget, of one of its parents or of the application names
/// the widget's kind, so that the sheet gives it its look.
bool styledBySheet(const QWidget *widget)
{
    // A plain substring test of the class name, so "QScrollBar::handle" in a sheet counts as
    // naming QScrollBar. The application's sheet is read first, then the sheets of the widget and
    // each of its ancestors.
    const QString kind = QString::fromLatin1(widget->metaObject()->className());
    if (qApp->styleSheet().contains(kind))
        return true;
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->styleSheet().contains(kind))
            return true;
    }
    return false;
}

/// The widget drawn by the bare Fusion style is the same picture as drawn now.
bool drawnAsPlainFusion(QWidget *widget)
{
    // Created once and kept for the rest of the process, so repeated checks share one style
    // object.
    static QStyle *const plain = QStyleFactory::create(QStringLiteral("Fusion"));
    const QImage now = widget->grab().toImage();
    widget->setStyle(plain);
    const QImage bare = widget->grab().toImage();
    // A null style returns the widget to the application style, whatever style it had before the
    // check.
    widget->setStyle(nullptr);
    return now == bare;
}

} // namespace

// Compares exact meta objects, so only the plain Qt classes are judged; flat buttons, widgets a
// sheet names, and widgets that draw differently under bare Fusion all pass.
QStringList ScreenChecks::defaultLooks() const
{
    QStringList problems;
    const QList<QWidget *> all = m_area->findChildren<QWidget *>();
    for (QWidget *widget : all) {
        // The kinds themselves: subclasses draw themselves.
        const QMetaObject *kind = widget->metaObject();
        if (kind != &QPushButton::staticMetaObject && kind != &QCheckBox::staticMetaObject
            && kind != &QScrollBar::staticMetaObject)
            continue;
        if (!widget->isVisible() || widget->size().isEmpty() || visibleRect(widget).isEmpty())
            continue;
        bool foreign = false;
        for (QWidget *w = widget->parentWidget(); w && w != m_area; w = w->parentWidget()) {
            if (qobject_cast<ui::TransientMessageBar *>(w) || qobject_cast<ui::ModalSheet *>(w))
                foreign = true;
        }
        // A flat button (an icon alone) has no frame in either look.
        auto button = qobject_cast<QPushButton *>(widget);
        if (foreign || (button && button->isFlat()) || styledBySheet(widget)
            || !drawnAsPlainFusion(widget))
            continue;
        problems.append(QStringLiteral("drawn in the plain system look: ") + describe(widget));
    }
    return problems;
}

QStringList ScreenChecks::widerThanColumns() const
{
    QStringList problems;
    // Lists every QScrollArea under the area; only those that are visible, hold a widget and show
    // some part on screen are judged.
    const QList<QScrollArea *> areas = m_area->findChildren<QScrollArea *>();
    for (QScrollArea *area : areas) {
        // A column that may scroll sideways shows its bar; one that may not cuts.
        if (!area->isVisible() || !area->widget() || visibleRect(area).isEmpty()
            || area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
            || area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            continue;
        // With horizontal scrolling always off, content wider than the viewport is cut at the
        // right. A form with a minimum width of 600 in a scroll area 300 wide takes 600, and the
        // viewport is narrower still.
        const int content = area->widget()->width();
        const int column = area->viewport()->width();
        if (content > column) {
            problems.append(QStringLiteral("content ") + QString::number(content)
                            + QStringLiteral(" wide in a column of ") + QString::number(column)
                            + QStringLiteral(": ") + describe(area->widget())
                            + QStringLiteral(" in ") + describe(area));
        }
    }
    return problems;
}

QStringList ScreenChecks::all() const
{
    // The messages come in this order, and each check runs on its own fresh pass over the widgets.
    return outsideOrCut() + hiddenByParents() + overlappingLabels() + cutTexts()
           + missingCapitalMarks() + uncappedTextInputs() + defaultLooks() + widerThanColumns();
}

} // namespace veltora::test
