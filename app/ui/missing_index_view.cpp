/*
 * Builds the centred column (icon, heading, explanation, copy button) shown in place of a failed
 * list, and takes the first web address out of the error's text for the button. setError finds the
 * address through addressIn and shows the button only when there is one; copy puts that address on
 * the clipboard and shows a short success message. The button starts hidden, so it appears only
 * after a setError whose text holds an address.
 */
#include "app/ui/missing_index_view.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace veltora::ui {

namespace {

// Plain text keeps the label from reading markup in the text; the colour is set both in the
// palette and in a style sheet.
QLabel *plainLabel(const QString &text, const QColor &colour, int pixelSize, int weight,
                   QWidget *parent)
{
    auto label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Theme::bodyFont(pixelSize, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(Theme::css(colour)));
    return label;
}

} // namespace

MissingIndexView::MissingIndexView(QWidget *parent)
    : QWidget(parent)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(14);
    // This stretch of 1 against the stretch of 2 at the bottom puts the column above the middle: a
    // third of the spare height goes above it and two thirds below.
    column->addStretch(1);
    auto icon = new QLabel(MaterialIcon::glyph(QStringLiteral("storage")), this);
    icon->setFont(MaterialIcon::font(56));
    icon->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::orange())));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel *heading = plainLabel(QStringLiteral("VERİTABANI İNDEKSİ GEREKLİ"), Theme::text(), 18,
                                 QFont::ExtraBold, this);
    column->addWidget(heading, 0, Qt::AlignHCenter);
    QLabel *text
        = plainLabel(QStringLiteral(
                         "Firestore üzerinde bu sıralama için indeks oluşturulmamış. Aşağıdaki "
                         "butona tıklayarak linki kopyalayın ve tarayıcıda açıp 'Create Index' "
                         "diyin."),
                     Theme::textSecondary(), 13, QFont::Normal, this);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setMaximumWidth(560);
    column->addWidget(text, 0, Qt::AlignHCenter);
    const QColor orange = Theme::orange();
    m_copy = new QPushButton(QStringLiteral("LİNKİ KOPYALA VE OLUŞTUR"), this);
    m_copy->setCursor(Qt::PointingHandCursor);
    m_copy->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3;"
                       " border-radius: 10px; padding: 8px 12px; font-weight: 800;"
                       " font-size: 12px; }"
                       " QPushButton:hover { background: %4; }")
            .arg(Theme::css(orange), Theme::css(Theme::withOpacity(orange, 0.18)),
                 Theme::css(Theme::withOpacity(orange, 0.5)),
                 Theme::css(Theme::withOpacity(orange, 0.28))));
    connect(m_copy, &QPushButton::clicked, this, &MissingIndexView::copy);
    column->addWidget(m_copy, 0, Qt::AlignHCenter);
    column->addStretch(2);
    // Hidden until setError finds an address.
    m_copy->hide();
}

QString MissingIndexView::addressIn(const QString &errorText)
{
    // Static, so the expression is built once and shared by every call. Only white space ends a
    // match, so punctuation right after an address is kept as part of it.
    static const QRegularExpression address(QStringLiteral("https?://\\S+"));
    // With no match the capture is empty, which setError and copy read as no address.
    return address.match(errorText).captured(0);
}

void MissingIndexView::setError(const QString &errorText)
{
    // Each call replaces the address, so an error without one hides the button shown for an
    // earlier error.
    m_address = addressIn(errorText);
    m_copy->setVisible(!m_address.isEmpty());
}

void MissingIndexView::copy()
{
    // With no address there is nothing to copy and no message is shown.
    if (m_address.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(m_address);
    TransientMessageBar::show(this,
                              QStringLiteral("İndeks linki kopyalandı! Tarayıcıya yapıştırın. 📋"),
                              TransientMessageBar::Kind::Success, 4000);
}

} // namespace veltora::ui
