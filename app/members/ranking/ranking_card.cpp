/*
 * Draws one leaderboard row and fills it from a member document. bind reads the name, premium
 * tier, exam, level, XP and photo address. The picture slot stacks a circular place mark with a
 * network image, and it falls back to the mark when the photo is missing, fails or comes back
 * empty. setPlace sets the mark's text and size; for places that have a colour, it adds a tinted
 * shadow and makes paintEvent draw a gradient with a coloured border instead of the plain surface.
 * The menu button emits the last bound document.
 */
#include "app/members/ranking/ranking_card.h"

#include "app/members/member_style.h"
#include "app/members/ranking/ranking_rules.h"
#include "app/ui/card_shadow.h"
#include "app/ui/elided_label.h"
#include "app/ui/material_icon.h"
#include "app/ui/network_image.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::members {

using firestore::Value;

RankingCard::RankingCard(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 12, 14);
    row->setSpacing(14);

    auto picture = new QWidget(this);
    picture->setFixedSize(50, 50);
    m_picture = new QStackedLayout(picture);
    m_mark = new QLabel(picture);
    m_mark->setAlignment(Qt::AlignCenter);
    m_mark->setTextFormat(Qt::PlainText);
    m_mark->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2;"
                                         " border-radius: 25px; }")
                              .arg(ui::Theme::css(ui::Theme::text()),
                                   ui::Theme::css(ui::Theme::withAlpha(ui::Theme::text(), 18))));
    m_image = new ui::NetworkImage({.size = QSize(50, 50),
                                    .radius = 25,
                                    .placeholderIcon = QStringLiteral("person")},
                                   picture);
    // The mark is added first, so it is the current page until a photo address is set.
    m_picture->addWidget(m_mark);
    m_picture->addWidget(m_image);
    // A failed or empty load switches back to the place mark, so a broken photo shows the mark
    // instead of a blank circle.
    connect(m_image, &ui::NetworkImage::stateChanged, this, [this](ui::NetworkImage::State state) {
        if (state == ui::NetworkImage::State::Failed || state == ui::NetworkImage::State::Empty)
            showPlaceMark();
    });
    row->addWidget(picture);

    auto column = new QVBoxLayout;
    column->setSpacing(6);
    auto nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    m_name = new ui::ElidedLabel(QString(), 0, this);
    m_name->setFont(ui::Theme::headingFont(15, QFont::Bold));
    m_name->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(ui::Theme::text())));
    // As wide as the name, less when the row is short (then cut with an ellipsis): the
    // badge stands right beside it.
    m_name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    nameRow->addWidget(m_name);
    m_badge = new QLabel(ui::MaterialIcon::glyph(QStringLiteral("workspace_premium")), this);
    m_badge->setFont(ui::MaterialIcon::font(18));
    nameRow->addWidget(m_badge);
    nameRow->addStretch(1);
    column->addLayout(nameRow);

    auto figures = new QHBoxLayout;
    figures->setSpacing(14);
    // Index 0 is the exam, 1 the level and 2 the XP; bind writes the labels by these positions, so
    // this order must match.
    const QColor colours[] = {ui::Theme::textSecondary(), ui::Theme::brightBlue(),
                              ui::Theme::gold()};
    for (const QColor &colour : colours) {
        QLabel *figure = MemberStyle::label({}, colour, 12, QFont::DemiBold, this);
        m_figures.append(figure);
        figures->addWidget(figure);
    }
    figures->addStretch(1);
    column->addLayout(figures);
    row->addLayout(column, 1);

    m_menu = new QToolButton(this);
    m_menu->setIcon(
        ui::MaterialIcon::icon(QStringLiteral("more_vert"), ui::Theme::textSecondary(), 20));
    m_menu->setAutoRaise(true);
    m_menu->setCursor(Qt::PointingHandCursor);
    // Emits m_doc as it is at the click, i.e. the document last passed to bind.
    connect(m_menu, &QToolButton::clicked, this, [this] { emit menuRequested(m_doc); });
    row->addWidget(m_menu);
}

void RankingCard::bind(const firestore::DocumentSnapshot &doc)
{
    m_doc = doc;
    m_uid = doc.id();
    const firestore::Map &data = doc.data();
    const Value name = data.value(QStringLiteral("displayName"));
    m_name->setFullText(name.type() == Value::Type::String ? name.toString()
                                                           : QStringLiteral("Bilinmeyen"));
    const Value tier = data.value(QStringLiteral("premiumTier"));
    // A missing or non-numeric tier counts as 0, which hides the badge; tier 2, for example, shows
    // the badge with that tier's label as hover text and in its colour.
    const qint64 tierNumber = tier.isNumber() ? tier.toInt() : 0;
    m_badge->setVisible(tierNumber > 0);
    if (tierNumber > 0) {
        const RankingRules::Badge badge = RankingRules::premiumBadge(tierNumber);
        m_badge->setToolTip(badge.label);
        m_badge->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(badge.colour)));
    } else {
        // A card rebound from a premium member to a standard one drops the old hover text.
        m_badge->setToolTip({});
    }
    m_figures[0]->setText(RankingRules::examLabel(data.value(QStringLiteral("examType"))));
    m_figures[1]->setText(QStringLiteral("Level %1").arg(RankingRules::levelOf(data)));
    m_figures[2]->setText(QStringLiteral("%1 XP").arg(RankingRules::xpOf(data)));
    const Value photo = data.value(QStringLiteral("photoURL"));
    const QString url = photo.type() == Value::Type::String ? photo.toString() : QString();
    if (url.isEmpty()) {
        // The image gets an empty URL as well as showing the mark, so it holds nothing from a
        // previous bind.
        m_image->setUrl(QUrl());
        showPlaceMark();
    } else {
        // The image is made current before loading starts; a later Failed or Empty state flips
        // back to the mark.
        m_picture->setCurrentWidget(m_image);
        m_image->setUrl(QUrl(url));
    }
}

void RankingCard::setPlace(int place)
{
    // For the same place it returns early, skipping the font, shadow and repaint work.
    if (m_place == place)
        return;
    m_place = place;
    m_mark->setText(RankingRules::placeMark(place));
    // Podium places get a larger mark: place 2 gives 24 points, place 7 gives 15.
    m_mark->setFont(ui::Theme::bodyFont(place <= 3 ? 24 : 15, QFont::Bold));
    const QColor colour = RankingRules::placeColour(place);
    if (colour.isValid()) {
        // An existing shadow is reused and only recoloured, so moving between coloured places
        // keeps a single effect.
        auto shadow = qobject_cast<ui::CardShadow *>(graphicsEffect());
        if (!shadow) {
            shadow = new ui::CardShadow(QColor(), 18, QPointF(0, 4), this);
            // The card's rounded shape, its 2-pixel border on the edge: the shadow does
            // not follow the text seen through the card's tint, and the podium's cards of
            // one size share one blur.
            shadow->setCornerRadius(17);
            setGraphicsEffect(shadow);
        }
        shadow->setColor(ui::Theme::withOpacity(colour, 0.35));
    } else {
        // Places without a colour drop the effect; Qt deletes the widget's previous effect when a
        // new one, or null, is set.
        setGraphicsEffect(nullptr);
    }
    // Repaints so that paintEvent picks up the new place colour.
    update();
}

QString RankingCard::nameText() const
{
    return m_name->fullText();
}

QString RankingCard::placeText() const
{
    return m_mark->text();
}

QLabel *RankingCard::nameLabel() const
{
    return m_name;
}

QString RankingCard::badgeText() const
{
    return m_badge->isHidden() ? QString() : m_badge->toolTip();
}

QStringList RankingCard::figureTexts() const
{
    QStringList out;
    for (const QLabel *figure : m_figures)
        out << figure->text();
    return out;
}

bool RankingCard::showsPhoto() const
{
    return m_picture->currentWidget() == m_image;
}

void RankingCard::showPlaceMark()
{
    m_picture->setCurrentWidget(m_mark);
}

void RankingCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Inset by one pixel on each side so the stroked border is not clipped at the widget's edge.
    path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
    const QColor colour = RankingRules::placeColour(m_place);
    if (!colour.isValid()) {
        painter.fillPath(path, ui::Theme::surface());
        painter.setPen(ui::Theme::hairline());
        painter.drawPath(path);
        return;
    }
    // Horizontal gradient from the place colour at 22% opacity on the left to the plain surface on
    // the right, followed by a 2-pixel border at 70%.
    QLinearGradient gradient(rect().topLeft(), rect().topRight());
    gradient.setColorAt(0, ui::Theme::withOpacity(colour, 0.22));
    gradient.setColorAt(1, ui::Theme::surface());
    painter.fillPath(path, gradient);
    painter.setPen(QPen(ui::Theme::withOpacity(colour, 0.7), 2));
    painter.drawPath(path);
}

} // namespace veltora::members
