/*
 * Lays out a centred notice that a database index is missing, with a copy button that starts
 * hidden. setError extracts a web address from the failed query's error text and shows the button
 * only when it finds one. Clicking the button copies that address to the system clipboard and
 * confirms with a four-second success message.
 */
#include "missing_index_view.h"

#include "dark_theme.h"
#include "material_icon.h"
#include "member_style.h"
#include "ranking_rules.h"
#include "transient_message_bar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::members {

MissingIndexView::MissingIndexView(QWidget *parent)
    : QWidget(parent)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(14);
    // The stretches are weighted 1 above and 2 below, so the content sits above the vertical
    // centre.
    column->addStretch(1);
    auto icon = new QLabel(MaterialIcon::glyph(QStringLiteral("storage")), this);
    icon->setFont(MaterialIcon::font(56));
    icon->setStyleSheet(QStringLiteral("color: #F97316;"));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel *heading = MemberStyle::label(QStringLiteral("VERİTABANI İNDEKSİ GEREKLİ"),
                                         DarkTheme::text(), 18, QFont::ExtraBold, this);
    column->addWidget(heading, 0, Qt::AlignHCenter);
    QLabel *text = MemberStyle::label(
        QStringLiteral("Firestore üzerinde bu sıralama için indeks oluşturulmamış. Aşağıdaki "
                       "butona tıklayarak linki kopyalayın ve tarayıcıda açıp 'Create Index' "
                       "diyin."),
        DarkTheme::textSecondary(), 13, QFont::Normal, this);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setMaximumWidth(560);
    column->addWidget(text, 0, Qt::AlignHCenter);
    m_copy = MemberStyle::button(QStringLiteral("LİNKİ KOPYALA VE OLUŞTUR"), DarkTheme::orange(),
                                 true, this);
    connect(m_copy, &QPushButton::clicked, this, &MissingIndexView::copy);
    column->addWidget(m_copy, 0, Qt::AlignHCenter);
    column->addStretch(2);
    // Stays hidden until setError finds an address.
    m_copy->hide();
}

void MissingIndexView::setError(const QString &errorText)
{
    // Each call replaces the address, so a later error without one clears it and hides the button
    // again.
    m_address = RankingRules::indexAddress(errorText);
    m_copy->setVisible(!m_address.isEmpty());
}

void MissingIndexView::copy()
{
    // Without an address, the clipboard is left untouched and no message is shown.
    if (m_address.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(m_address);
    TransientMessageBar::show(this,
                              QStringLiteral("İndeks linki kopyalandı! Tarayıcıya yapıştırın. 📋"),
                              TransientMessageBar::Kind::Success, 4000);
}

} // namespace veltora::members
