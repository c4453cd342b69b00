/*
 * Makes the styled building blocks of question forms: plain-text labels in the theme's body font,
 * eliding labels and chips for outside values, and style sheets for input editors. Labels take
 * their colour from the palette's WindowText role, while chips and editors get their colours from
 * style sheets. Every creator here takes a parent and hands back the new widget, already fully
 * styled.
 */
#include "app/ui/question_form_style.h"

#include "app/ui/elided_label.h"
#include "app/ui/theme.h"
#include "app/ui/turkish_text.h"
#include "app/ui/wrapping_label.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace veltora::ui {

QLabel *QuestionFormStyle::sectionTitle(const QString &text, QWidget *parent)
{
    // Upper-cased through TurkishText::toUpper rather than by the font, then given 1.2-pixel
    // letter spacing on top of the bold 12-pixel cyan font.
    auto title = label(TurkishText::toUpper(text), Theme::cyan(), 12, QFont::ExtraBold, parent);
    QFont font = title->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    title->setFont(font);
    return title;
}

namespace {

template<typename Label>
Label *styled(Label *label, const QColor &color, int pixelSize, int weight)
{
    // Plain text keeps a text with markup characters from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::bodyFont(pixelSize, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

QLabel *QuestionFormStyle::label(const QString &text, const QColor &color, int pixelSize,
                                 int weight, QWidget *parent)
{
    return styled(new QLabel(text, parent), color, pixelSize, weight);
}

WrappingLabel *QuestionFormStyle::wrappingLabel(const QString &text, const QColor &color,
                                                int pixelSize, int weight, QWidget *parent)
{
    auto label = styled(new WrappingLabel(text, parent), color, pixelSize, weight);
    // Word wrap is what makes the label's height depend on its width.
    label->setWordWrap(true);
    return label;
}

namespace {

/// The least room of text an eliding label keeps: a few letters and the ellipsis.
constexpr int kLeastOutsideText = 48;

void paint(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

ElidedLabel *QuestionFormStyle::outsideLabel(const QColor &color, int pixelSize, int weight,
                                             QWidget *parent)
{
    auto label = new ElidedLabel(QString(), kLeastOutsideText, parent);
    label->setFont(Theme::bodyFont(pixelSize, weight));
    // The colour goes through the palette, as for the other labels, not through a style sheet.
    paint(label, color);
    return label;
}

ElidedLabel *QuestionFormStyle::outsideChip(const QColor &color, QWidget *parent)
{
    auto chip = new ElidedLabel(QString(), kLeastOutsideText, parent);
    // Outside chips share chip()'s 11-pixel bold font and its chip style sheet.
    chip->setFont(Theme::bodyFont(11, QFont::Bold));
    setChipColor(chip, color);
    return chip;
}

void QuestionFormStyle::decorateInput(QWidget *editor)
{
    const QString base = QStringLiteral("background: %1; color: %3; border: 1px solid %2;"
                                        " border-radius: 12px; padding: 10px 12px;"
                                        " font-size: 14px;")
                             .arg(Theme::css(Theme::inputFill()), Theme::css(Theme::hairline()),
                                  Theme::css(Theme::text()));
    const QString focus = QStringLiteral("border: 1px solid %1;")
                              .arg(Theme::css(Theme::withOpacity(Theme::cyan(), 0.5)));
    // A style sheet names a class of a namespace with "--" for "::".
    const QString type = QString::fromLatin1(editor->metaObject()->className())
                             .replace(QLatin1String("::"), QLatin1String("--"));
    // The focus rule only swaps the border for half-opaque cyan while the editor has focus.
    QString sheet = QStringLiteral("%1 { %2 } %1:focus { %3 }").arg(type, base, focus);
    // Combo boxes also get a borderless drop-down area 28 pixels wide and a themed popup list.
    if (qobject_cast<QComboBox *>(editor)) {
        sheet += QStringLiteral(" QComboBox::drop-down { border: none; width: 28px; }"
                                " QComboBox QAbstractItemView { background: %1; color: %3;"
                                " selection-background-color: %2; }")
                     .arg(Theme::css(Theme::surface()),
                          Theme::css(Theme::withOpacity(Theme::blue(), 0.3)),
                          Theme::css(Theme::text()));
    }
    editor->setStyleSheet(sheet);
}

QLabel *QuestionFormStyle::chip(const QString &text, const QColor &color, QWidget *parent)
{
    auto chip = new QLabel(text, parent);
    chip->setTextFormat(Qt::PlainText);
    chip->setFont(Theme::bodyFont(11, QFont::Bold));
    setChipColor(chip, color);
    return chip;
}

void QuestionFormStyle::setChipColor(QLabel *chip, const QColor &color)
{
    // One colour gives the text, a fill at 15% opacity and an outline at 30% opacity.
    chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2;"
                                       " border: 1px solid %3; border-radius: 8px;"
                                       " padding: 3px 8px; }")
                            .arg(Theme::css(color), Theme::css(Theme::withOpacity(color, 0.15)),
                                 Theme::css(Theme::withOpacity(color, 0.3))));
}

} // namespace veltora::ui
