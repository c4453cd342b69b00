/*
 * Shows the cards of one quick-info deck as a scrolling list of tiles and lets the user add, edit
 * and delete them. m_cards is the one list that the model and the tile delegate read through
 * pointers; showCards() replaces it and resets the model, so every change to the visible cards
 * goes through there. eventFilter() catches presses on the list viewport: a tap opens HapCardSheet
 * for that card, and a long enough leftward swipe removes it. Each change builds a whole new card
 * list and hands it to saveCards(), which writes through HapDeckStore only while the stored cards
 * still equal m_cards.
 */
#include "app/content/decks/kart_yonetim_screen.h"

#include "app/content/decks/hap_card_sheet.h"
#include "app/content/decks/hap_deck_store.h"
#include "app/services/error_text.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include <QAbstractListModel>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace veltora::content {

namespace {

// Blank space left at the bottom of each row below its tile, so the fixed row height kTileStep
// includes the gap between tiles.
constexpr int kTileGap = 16;
// A release within this many pixels, horizontally, of the press counts as a tap rather than a
// swipe.
constexpr int kSwipeTapSlop = 6;

// Holds no data of its own: it reads the screen's card list through a pointer, so reset() has to
// follow every replacement of that list.
class CardModel : public QAbstractListModel
{
public:
    CardModel(const QList<FlashInfo> *cards, QObject *parent)
        : QAbstractListModel(parent)
        , m_cards(cards)
    {}
    int rowCount(const QModelIndex &parent) const override
    {
        // A flat list: only the invisible root has rows.
        return parent.isValid() ? 0 : int(m_cards->size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The bounds check covers a view asking for a row after the list has shrunk but before
        // reset() runs.
        if (role == Qt::DisplayRole && index.row() < m_cards->size())
            return m_cards->at(index.row()).question;
        return {};
    }
    void reset()
    {
        beginResetModel();
        endResetModel();
    }

private:
    // Points at the screen's m_cards, not a copy.
    const QList<FlashInfo> *m_cards;
};

/// Where a swipe stands: the row being dragged and how far to the left.
struct SwipeState
{
    // Both point at the screen's m_swipeRow and m_swipeOffset, so the delegate sees every drag
    // step at paint time without being told.
    const int *row;
    const int *offset;
};

class CardTileDelegate : public QStyledItemDelegate
{
public:
    CardTileDelegate(const QList<FlashInfo> *cards, QColor accent, SwipeState swipe, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_cards(cards)
        , m_accent(accent)
        , m_swipe(swipe)
    {}

    // Paints the tile inside the row minus the bottom gap. The swiped row first gets a red delete
    // background, then the tile is drawn shifted left over it.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        if (index.row() >= m_cards->size())
            return;
        const FlashInfo &card = m_cards->at(index.row());
        QRect tile = option.rect.adjusted(0, 0, 0, -kTileGap);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Only a leftward drag, a negative offset, reveals the delete background; eventFilter()
        // never lets the offset go above 0.
        if (index.row() == *m_swipe.row && *m_swipe.offset < 0) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(ui::Theme::red());
            painter->drawRoundedRect(tile, 20, 20);
            ui::MaterialIcon::paint(painter,
                                    QRectF(tile.right() - 64, tile.top(), 48, tile.height()),
                                    QStringLiteral("delete"), ui::Theme::text(), 28);
            // Sliding the tile left by the drag distance uncovers the red rounded rect and its
            // trash icon at the right edge.
            tile.translate(*m_swipe.offset, 0);
        }
        painter->setPen(QPen(ui::Theme::withOpacity(m_accent, 0.3), 1));
        painter->setBrush(ui::Theme::surface());
        painter->drawRoundedRect(QRectF(tile).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);

        const QRect inner = tile.adjusted(20, 16, -20, -16);
        // The 17 pixels between the two halves hold the divider, which is drawn 8 pixels below the
        // front half. For example, an inner height of 197 gives halves of 90, the divider at 98
        // and the back half starting at 107.
        const int half = (inner.height() - 17) / 2;
        const QRect front(inner.left(), inner.top(), inner.width(), half);
        const QRect back(inner.left(), inner.top() + half + 17, inner.width(), half);
        drawSide(painter, front, QStringLiteral("SORU"), card.question, m_accent);
        painter->setPen(QPen(ui::Theme::hairline(), 1));
        painter->drawLine(inner.left(), inner.top() + half + 8, inner.right(),
                          inner.top() + half + 8);
        drawSide(painter, back, QStringLiteral("CEVAP"), card.answer, ui::Theme::green());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // Every row has the fixed height kTileStep, which matches setUniformItemSizes and the
        // scroll arithmetic in scrollToInitial().
        return {option.rect.width(), KartYonetimScreen::kTileStep};
    }

private:
    // A 16-pixel tag line, then the text 20 pixels lower, broken by hand into as many whole lines
    // as the area holds.
    static void drawSide(QPainter *painter, const QRect &area, const QString &tag,
                         const QString &text, const QColor &color)
    {
        painter->setFont(ui::Theme::bodyFont(11, QFont::ExtraBold, 1));
        painter->setPen(color);
        painter->drawText(QRect(area.left(), area.top(), area.width(), 16),
                          Qt::AlignLeft | Qt::AlignVCenter, tag);
        painter->setFont(ui::Theme::bodyFont(14, QFont::Medium));
        painter->setPen(ui::Theme::text());
        const QRect body = area.adjusted(0, 20, 0, 0);
        const QFontMetrics metrics = painter->fontMetrics();
        // At least one line, even when the area is shorter than one line spacing.
        const int lines = qMax(1, body.height() / metrics.lineSpacing());
        // Whole lines only, the last one cut with an ellipsis.
        // A tile shows a few lines: the rest of a long text is never measured.
        QString shown;
        QString rest = text.left(600);
        for (int line = 0; line < lines && !rest.isEmpty(); ++line) {
            int fit = rest.size();
            // Shrinks the candidate by a quarter at each step instead of measuring every length.
            // For example, an overflowing 100-character prefix tries 75, then 56, then 42, so a
            // line can end short of the full width.
            while (fit > 1 && metrics.horizontalAdvance(rest.left(fit)) > body.width())
                fit = qMax(1, fit * 3 / 4);
            // The last allowed line, or a rest that fits whole, is elided instead of wrapped;
            // simplified() folds newlines and runs of spaces so it stays one line.
            if (line == lines - 1 || fit >= rest.size()) {
                shown += metrics.elidedText(rest.simplified(), Qt::ElideRight, body.width());
                break;
            }
            // Breaks after the last space in the fitting prefix; a space at position 0 or none at
            // all means cutting mid-word at fit.
            const int space = rest.left(fit).lastIndexOf(QLatin1Char(' '));
            const int cut = space > 0 ? space + 1 : fit;
            shown += rest.left(cut).trimmed() + QLatin1Char('\n');
            rest = rest.mid(cut);
        }
        painter->drawText(body, Qt::AlignLeft | Qt::AlignTop, shown);
    }

    const QList<FlashInfo> *m_cards;
    QColor m_accent;
    SwipeState m_swipe;
};

// A solid button of the given colour with an icon in the text colour; used for "İlk Kartı Ekle"
// and the floating "YENİ KART".
QPushButton *filledButton(const QString &text, const QString &icon, const QColor &color,
                          QWidget *parent)
{
    auto button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(ui::MaterialIcon::icon(icon, ui::Theme::text(), 20));
    button->setStyleSheet(QStringLiteral("QPushButton { color: %2; background: %1; border: none;"
                                         " border-radius: 16px; padding: 12px 20px;"
                                         " font-weight: 800; }")
                              .arg(ui::Theme::css(color), ui::Theme::css(ui::Theme::text())));
    return button;
}

} // namespace

// m_cards starts as a copy of deck.cards; later saves change m_cards but leave m_deck.cards as
// passed in.
KartYonetimScreen::KartYonetimScreen(const HapDeck &deck, std::optional<int> initialIndex,
                                     QWidget *parent)
    : QWidget(parent)
    , m_deck(deck)
    , m_initialIndex(initialIndex)
    , m_cards(deck.cards)
{
    setObjectName(QStringLiteral("KartYonetimScreen"));
    // The deck's colour is read as an ARGB integer.
    const QColor accent = QColor::fromRgba(m_deck.color);
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(16);

    auto bar = new QHBoxLayout;
    m_back = new QPushButton(this);
    m_back->setIcon(ui::MaterialIcon::icon(QStringLiteral("arrow_back"), ui::Theme::text(), 22));
    m_back->setFlat(true);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFixedSize(40, 40);
    m_back->setToolTip(QStringLiteral("Geri"));
    // The deck's name ends in an ellipsis where it is long; the count after it stays.
    m_title = ui::QuestionFormStyle::outsideLabel(ui::Theme::text(), 18, QFont::ExtraBold, this);
    m_count = ui::QuestionFormStyle::label(QString(), ui::Theme::text(), 18, QFont::ExtraBold,
                                           this);
    bar->addWidget(m_back);
    bar->addStretch(1);
    bar->addWidget(m_title);
    bar->addWidget(m_count);
    bar->addStretch(1);
    // Space of the back button's 40-pixel width, so the title and count stay centred in the bar.
    bar->addSpacing(40);
    column->addLayout(bar);

    m_body = new QStackedWidget(this);
    auto empty = new QWidget(m_body);
    auto emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    auto glyph = new QLabel(ui::MaterialIcon::glyph(QStringLiteral("style")), empty);
    glyph->setFont(ui::MaterialIcon::font(64));
    glyph->setAlignment(Qt::AlignCenter);
    glyph->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::css(ui::Theme::textFaint())));
    emptyColumn->addWidget(glyph);
    auto emptyText = ui::QuestionFormStyle::label(QStringLiteral("Henüz kart eklenmemiş."),
                                                  ui::Theme::textSecondary(), 16, QFont::Bold,
                                                  empty);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyText);
    m_firstCard = filledButton(QStringLiteral("İlk Kartı Ekle"), QStringLiteral("add"), accent,
                               empty);
    emptyColumn->addWidget(m_firstCard, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    m_body->addWidget(empty);

    // Page 1 of m_body; page 0 is the empty-deck notice, which showsEmptyDeck() tests for.
    m_list = new QListView(m_body);
    m_list->setObjectName(QStringLiteral("hapCardList"));
    m_list->setModel(new CardModel(&m_cards, m_list));
    m_list->setItemDelegate(
        new CardTileDelegate(&m_cards, accent, {&m_swipeRow, &m_swipeOffset}, m_list));
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->viewport()->setAutoFillBackground(false);
    // The filter sees mouse events on the viewport before the list does, which lets taps and
    // swipes replace the view's own handling.
    m_list->viewport()->installEventFilter(this);
    m_body->addWidget(m_list);
    column->addWidget(m_body, 1);

    // A child of the screen rather than of a layout, so it floats over the list;
    // placeFloatingButton() positions it.
    m_newCard = filledButton(QStringLiteral("YENİ KART"), QStringLiteral("add"), accent, this);
    m_newCard->adjustSize();
    m_newCard->raise();

    m_scroll = new QVariantAnimation(this);
    m_scroll->setDuration(kScrollMs);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);
    // The animation drives the scroll bar's value, giving an eased scroll in place of a jump.
    connect(m_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_list->verticalScrollBar()->setValue(value.toInt());
    });

    connect(m_back, &QPushButton::clicked, this, &KartYonetimScreen::closeRequested);
    connect(m_firstCard, &QPushButton::clicked, this, [this] { openCardBottomSheet(); });
    connect(m_newCard, &QPushButton::clicked, this, [this] { openCardBottomSheet(); });
    showCards(m_cards);
    // Deferred by a zero timer so the list exists and has its size before the scroll is computed.
    if (m_initialIndex)
        QTimer::singleShot(0, this, &KartYonetimScreen::scrollToInitial);
}

KartYonetimScreen::~KartYonetimScreen() = default;

bool KartYonetimScreen::showsEmptyDeck() const
{
    return m_body->currentIndex() == 0;
}

// Replaces the list, resets the model, and chooses page 0 for an empty deck or page 1 otherwise.
void KartYonetimScreen::showCards(const QList<FlashInfo> &cards)
{
    m_cards = cards;
    static_cast<CardModel *>(m_list->model())->reset();
    m_title->setFullText(m_deck.title);
    // Kept in a separate label from the title, so only the title is elided.
    m_count->setText(QStringLiteral(" (") + QString::number(m_cards.size()) + QStringLiteral(")"));
    m_body->setCurrentIndex(m_cards.isEmpty() ? 0 : 1);
}

void KartYonetimScreen::scrollToInitial()
{
    // The list lays its rows out lazily: ask for the layout before scrolling.
    m_list->doItemsLayout();
    m_scroll->setStartValue(m_list->verticalScrollBar()->value());
    // Every row is kTileStep high, so the row's top is its index times that step.
    m_scroll->setEndValue(*m_initialIndex * kTileStep);
    m_scroll->start();
}

void KartYonetimScreen::placeFloatingButton()
{
    m_newCard->adjustSize();
    // Bottom-right corner with margins of 32 pixels on the right and 28 below, recomputed on every
    // resize.
    m_newCard->move(width() - m_newCard->width() - 32, height() - m_newCard->height() - 28);
    m_newCard->raise();
}

void KartYonetimScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFloatingButton();
}

// Edits the card at index when it is in range and otherwise adds one. The callback runs later,
// when the sheet submits; the QPointer lets it fail with an InputError if the screen has been
// closed by then.
HapCardSheet *KartYonetimScreen::openCardBottomSheet(std::optional<int> index)
{
    std::optional<FlashInfo> card;
    if (index && *index >= 0 && *index < m_cards.size())
        card = m_cards.at(*index);
    const bool edit = card.has_value();
    QPointer<KartYonetimScreen> self(this);
    auto sheet = new HapCardSheet(
        this, QColor::fromRgba(m_deck.color), card,
        [self, edit](FlashInfo changed) -> QCoro::Task<void> {
            if (!self)
                throw ui::EditDialog::InputError(QStringLiteral("Sayfa kapandı."));
            // Starts from m_cards as it is at submit time, so saves made while the sheet was open
            // are kept.
            QList<FlashInfo> next = self->m_cards;
            if (edit) {
                // Found by id rather than by the index the sheet opened with, because the list may
                // have changed meanwhile; a card no longer present is refused.
                const auto it = std::find_if(next.begin(), next.end(), [&](const FlashInfo &c) {
                    return c.id == changed.id;
                });
                if (it == next.end())
                    throw ui::EditDialog::InputError(
                        QStringLiteral("Kart destede bulunamadı, silinmiş olabilir."));
                *it = changed;
            } else {
                next.append(changed);
            }
            // A refusal or failure comes out of saveCards() as an InputError, which passes to the
            // sheet's caller and skips the success message.
            QCoro::Task<void> saving = self->saveCards(next);
            co_await saving;
            if (self)
                ui::TransientMessageBar::show(self,
                                              edit ? QStringLiteral("Kart güncellendi.")
                                                   : QStringLiteral("Yeni kart eklendi."),
                                              ui::TransientMessageBar::Kind::Success);
        });
    sheet->open();
    return sheet;
}

void KartYonetimScreen::removeCard(int index)
{
    // An index out of range does nothing.
    if (index < 0 || index >= m_cards.size())
        return;
    if (m_saving) {
        // One write at a time: the card stays, and the user is told to swipe again.
        ui::TransientMessageBar::show(this, kBusySaving, ui::TransientMessageBar::Kind::Warning);
        return;
    }
    QList<FlashInfo> next = m_cards;
    next.removeAt(index);
    // An immediately invoked coroutine that no one awaits: it takes the screen as a QPointer and
    // the list by value, so nothing refers to this call's locals once it suspends.
    [](QPointer<KartYonetimScreen> self, QList<FlashInfo> next) -> QCoro::Task<void> {
        try {
            QCoro::Task<void> saving = self->saveCards(next);
            co_await saving;
        } catch (const std::exception &) {
            // saveCards() has said why.
            co_return;
        }
        if (self)
            ui::TransientMessageBar::show(self, QStringLiteral("Kart silindi."),
                                          ui::TransientMessageBar::Kind::Error);
    }(this, next);
}

// Writes cards as the deck's new list, with the current m_cards as the base for the conflict
// check. On success m_cards becomes cards, on a Conflict it becomes the stored cards, and other
// failures leave it unchanged. While the screen exists, every path emits saveFinished(); a refusal
// or failure also shows a message and is thrown again as an InputError carrying the same text.
QCoro::Task<void> KartYonetimScreen::saveCards(QList<FlashInfo> cards)
{
    // The screen can be destroyed while the write is awaited, so members are reached only through
    // self after it.
    QPointer<KartYonetimScreen> self(this);
    const QString deckId = m_deck.id;
    // Copied before the await, so the base is the list the user saw when saving began.
    const QList<FlashInfo> base = m_cards;
    m_saving = true;
    std::optional<QString> refusal;
    std::optional<QString> failure;
    try {
        QCoro::Task<void> write = HapDeckStore::saveCards(deckId, base, cards);
        co_await write;
    } catch (const HapDeckStore::Conflict &conflict) {
        // Shows the stored list at once, so the user sees what changed elsewhere; deckGone chooses
        // the message.
        if (self)
            self->showCards(conflict.current);
        refusal = conflict.deckGone ? QStringLiteral("Deste silinmiş; kartlar kaydedilmedi.")
                                    : kChangedElsewhere;
    } catch (const HapDeckStore::TooLarge &e) {
        failure = QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
        failure = QStringLiteral("Kaydederken hata: ") + services::ErrorText::of(e);
    }
    // Once the screen is gone, nothing is shown or emitted and the caller gets only this error.
    if (!self)
        throw ui::EditDialog::InputError(QStringLiteral("Sayfa kapandı."));
    // Cleared before the messages and signals, so a slot reacting to saveFinished() can start
    // another save.
    self->m_saving = false;
    if (refusal) {
        ui::TransientMessageBar::show(self, *refusal, ui::TransientMessageBar::Kind::Warning);
        emit self->saveFinished();
        throw ui::EditDialog::InputError(*refusal);
    }
    if (failure) {
        qDebug().noquote() << "Kartlar kaydedilemedi: " + *failure;
        ui::TransientMessageBar::show(self, *failure, ui::TransientMessageBar::Kind::Error);
        emit self->saveFinished();
        throw ui::EditDialog::InputError(*failure);
    }
    self->showCards(cards);
    emit self->saveFinished();
}

bool KartYonetimScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_list->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // A press on empty space sets the row to -1, so the following moves and release are
        // ignored, but the press is still consumed.
        m_pressPoint = mouse->position().toPoint();
        const QModelIndex index = m_list->indexAt(m_pressPoint);
        m_swipeRow = index.isValid() ? index.row() : -1;
        m_swipeOffset = 0;
        return true;
    }
    case QEvent::MouseMove: {
        auto mouse = static_cast<QMouseEvent *>(event);
        if (m_swipeRow < 0 || !(mouse->buttons() & Qt::LeftButton))
            break;
        // Clamped at 0 so a rightward drag shows nothing; for example, a press at x 300 dragged to
        // x 220 gives an offset of -80.
        m_swipeOffset = qMin(0, mouse->position().toPoint().x() - m_pressPoint.x());
        m_list->viewport()->update();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || m_swipeRow < 0)
            break;
        const int row = m_swipeRow;
        const int dx = mouse->position().toPoint().x() - m_pressPoint.x();
        // Reset before acting, so the tile springs back even when removeCard() declines while a
        // save is running.
        m_swipeRow = -1;
        m_swipeOffset = 0;
        m_list->viewport()->update();
        // The delete threshold is 40% of the viewport width: on a 500-pixel viewport a drag beyond
        // -200 deletes. A drag between the tap slop and the threshold does nothing.
        if (dx < -m_list->viewport()->width() * 2 / 5)
            removeCard(row);
        else if (qAbs(dx) <= kSwipeTapSlop)
            openCardBottomSheet(row);
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace veltora::content
