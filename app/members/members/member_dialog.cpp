/*
 * Modal sheet showing one member in three tabs, all built up front into a stacked widget that the
 * AdminTabBar drives by index. The summary page holds the identity lines, four figure cards, the
 * premium banner and the action buttons. Most buttons emit actionChosen and close the sheet,
 * leaving the next step to the receiver. The ban button instead writes directly through toggleBan
 * and keeps the sheet open with an error line if the write fails. The built labels and strings are
 * kept in lists so the accessors can report exactly what is displayed.
 */
#include "app/members/members/member_dialog.h"

#include "app/members/member_style.h"
#include "app/members/members/member_avatar.h"
#include "app/members/members/member_store.h"
#include "app/services/account_guard.h"
#include "app/services/error_text.h"
#include "app/ui/admin_stat_card.h"
#include "app/ui/admin_tab_bar.h"
#include "app/ui/material_icon.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"
#include "app/ui/turkish_text.h"
#include "app/ui/wrapping_label.h"

#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace veltora::members {

namespace {

QStringList textsOf(const QList<QLabel *> &labels)
{
    // Current texts in list order, including any text rewritten after a label was created.
    QStringList out;
    for (const QLabel *label : labels)
        out << label->text();
    return out;
}

} // namespace

MemberDialog::MemberDialog(QWidget *anchor, const MemberSnapshot &member, bool headManager)
    : ui::ModalSheet(anchor, ui::Theme::surface())
    , m_member(member)
{
    setSurfaceWidth(640);
    setFillsHeight(true);
    setMaximumSurfaceHeight(760);
    body()->setSpacing(14);
    // Tab order must match the order the pages are added below, because the bar's index is used
    // directly as the page index.
    m_tabs = new ui::AdminTabBar({.tabs = {QStringLiteral("GENEL ÖZET"),
                                           QStringLiteral("POMODORO KAYITLARI"),
                                           QStringLiteral("DERS İLERLEME")},
                                  .selectedIndex = 0,
                                  .onChanged =
                                      [this](int index) {
                                          setCurrentTab(index);
                                      }},
                                 surface());
    body()->addWidget(m_tabs);
    m_pages = new QStackedWidget(surface());
    // Summary and lessons pages get scroll areas. The pomodoro page is either a list widget that
    // scrolls by itself or an already wrapped empty page.
    m_pages->addWidget(scrolled(buildSummary(headManager)));
    m_pages->addWidget(buildPomodoros());
    m_pages->addWidget(scrolled(buildLessons()));
    body()->addWidget(m_pages, 1);
    // Hidden until toggleBan fails, and errorText reports nothing while it stays hidden.
    m_error = MemberStyle::label({}, ui::Theme::red(), 13, QFont::DemiBold, surface());
    m_error->setObjectName(QStringLiteral("memberDialogError"));
    m_error->setWordWrap(true);
    m_error->hide();
    body()->addWidget(m_error);
    auto close = MemberStyle::button(QStringLiteral("KAPAT"), ui::Theme::textSecondary(), false,
                                     surface());
    // Closing the sheet this way chooses no action.
    connect(close, &QPushButton::clicked, this, &ui::ModalSheet::dismiss);
    body()->addWidget(close, 0, Qt::AlignRight);
}

int MemberDialog::currentTab() const
{
    return m_pages->currentIndex();
}

void MemberDialog::setCurrentTab(int index)
{
    // Out-of-range indices are ignored, for example 3 with three pages. Otherwise the bar and the
    // pages are set together so they stay in step, including when the bar's own callback calls
    // this.
    if (index < 0 || index >= m_pages->count())
        return;
    m_tabs->setSelectedIndex(index);
    m_pages->setCurrentIndex(index);
}

QWidget *MemberDialog::scrolled(QWidget *content)
{
    // The content follows the viewport width and the horizontal bar is off, so wrapped labels
    // break to fit instead of scrolling sideways. Transparent backgrounds let the sheet surface
    // show through.
    auto area = new QScrollArea(surface());
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget"
                                       " { background: transparent; }"));
    content->setAutoFillBackground(false);
    area->setWidget(content);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

QWidget *MemberDialog::buildSummary(bool headManager)
{
    auto page = new QWidget;
    auto column = new QVBoxLayout(page);
    // An 8px right margin keeps content clear of the vertical scroll bar area.
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(14);

    // Identity.
    auto identity = new QHBoxLayout;
    identity->setSpacing(16);
    auto avatar = new MemberAvatar(64, page);
    // The tint here is always blue, whatever the ban state.
    avatar->setPhoto(m_member.photoUrl, ui::Theme::blue());
    identity->addWidget(avatar, 0, Qt::AlignTop);
    auto names = new QVBoxLayout;
    names->setSpacing(3);
    // The order is name, title, frame and email, and identityText joins them in this order with
    // newlines.
    m_identity = {
        MemberStyle::label(m_member.displayName, ui::Theme::text(), 19, QFont::ExtraBold, page),
        MemberStyle::label(ui::TurkishText::toUpper(m_member.currentTitle), ui::Theme::cyan(), 12,
                           QFont::Bold, page),
        MemberStyle::label(QStringLiteral("Çerçeve: ") + m_member.currentFrame,
                           ui::Theme::textSecondary(), 12, QFont::Normal, page),
        MemberStyle::label(m_member.email, ui::Theme::textTertiary(), 12, QFont::Normal, page),
    };
    // A long name or address goes on in further lines, broken anywhere if it must.
    for (QLabel *label : m_identity) {
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        label->setWordWrap(true);
        // The text is rewritten through WrappingLabel::breakable after the label is built, so
        // identityText returns the rewritten text.
        label->setText(ui::WrappingLabel::breakable(label->text()));
        names->addWidget(label);
    }
    identity->addLayout(names, 1);
    column->addLayout(identity);

    // Figures.
    auto figures = new QGridLayout;
    figures->setSpacing(10);
    const struct
    {
        QString label;
        QString value;
        const char *icon;
        QColor colour;
    } tiles[] = {
        {QStringLiteral("SEVİYE / XP"), m_member.levelText(), "military_tech", ui::Theme::blue()},
        {QStringLiteral("DERS İLERLEME"), m_member.lessonsText(), "school", ui::Theme::green()},
        {QStringLiteral("POMODORO"), m_member.pomodoroText(), "timer", ui::Theme::orange()},
        {QStringLiteral("VELTORA PUANI"), m_member.pointsText(), "paid", ui::Theme::gold()},
    };
    int i = 0;
    for (const auto &tile : tiles) {
        auto card = new ui::AdminStatCard({.label = tile.label,
                                           .value = tile.value,
                                           .icon = QString::fromLatin1(tile.icon),
                                           .color = tile.colour},
                                          page);
        // Cards are keyed by their label text, so figure("POMODORO") finds the third card.
        m_figures.insert(tile.label, card);
        // Two cards per row: indices 0 to 3 land at (0,0), (0,1), (1,0) and (1,1).
        figures->addWidget(card, i / 2, i % 2);
        ++i;
    }
    column->addLayout(figures);

    // Premium banner.
    auto banner = new QFrame(page);
    banner->setObjectName(QStringLiteral("premiumBanner"));
    // Green with a 12% fill when premium is shown, otherwise grey text on a transparent banner.
    const QColor bannerColour = m_member.isPremiumShown() ? ui::Theme::green() : ui::Theme::grey();
    banner->setStyleSheet(QStringLiteral("QFrame#premiumBanner { background: %1;"
                                         " border-radius: 12px; }")
                              .arg(m_member.isPremiumShown()
                                       ? ui::Theme::css(ui::Theme::withOpacity(bannerColour, 0.12))
                                       : QStringLiteral("transparent")));
    auto bannerColumn = new QVBoxLayout(banner);
    bannerColumn->setContentsMargins(14, 10, 14, 10);
    m_premium.append(
        MemberStyle::label(m_member.premiumText(), bannerColour, 14, QFont::ExtraBold, banner));
    // The end line is added only when premiumUntil is set, so premiumTexts holds one or two
    // entries.
    if (m_member.premiumUntil)
        m_premium.append(
            MemberStyle::label(m_member.premiumEndText(), bannerColour, 12, QFont::Normal, banner));
    for (QLabel *label : m_premium)
        bannerColumn->addWidget(label);
    column->addWidget(banner);

    // Controls.
    column->addWidget(MemberStyle::heading(QStringLiteral("YÖNETİCİ KONTROLLERİ"), page));
    auto grid = new QGridLayout;
    grid->setSpacing(8);
    // Each handler emits the chosen action, then dismisses the sheet.
    const auto choose = [this](Action action) {
        return [this, action] {
            emit actionChosen(action);
            dismiss();
        };
    };
    addAction(grid, QStringLiteral("VP Yükle"), ui::Theme::gold(), choose(Action::Points));
    addAction(grid, QStringLiteral("XP/LVL Düzenle"), ui::Theme::blue(),
              choose(Action::Gamification));
    addAction(grid, QStringLiteral("Unvan/Çerçeve"), ui::Theme::purple(), choose(Action::Cosmetics));
    // Only head managers get this button. Because later buttons take the next grid slot, with it
    // the six buttons fill two rows of three, and without it the ban and role buttons move up one
    // slot.
    if (headManager)
        addAction(grid, QStringLiteral("Premium Ver"), ui::Theme::ultraviolet(),
                  choose(Action::Premium));
    // The label follows the ban state the sheet opened with, and m_ban is found under that same
    // mixed-case label.
    const QString banLabel = m_member.isBanned ? QStringLiteral("Yasağı Kaldır")
                                               : QStringLiteral("Banla");
    addAction(grid, banLabel, m_member.isBanned ? ui::Theme::green() : ui::Theme::red(),
              [this] { toggleBan(); });
    m_ban = m_actions.value(banLabel);
    addAction(grid, QStringLiteral("Rol Değiştir"), ui::Theme::cyan(), choose(Action::Role));
    column->addLayout(grid);
    column->addStretch(1);
    return page;
}

void MemberDialog::addAction(QGridLayout *grid, const QString &label, const QColor &colour,
                             const std::function<void()> &onClick)
{
    // The button shows the upper-cased text, but m_actions and actionButton use the label as
    // given.
    auto button = MemberStyle::button(ui::TurkishText::toUpper(label), colour, true, surface());
    connect(button, &QPushButton::clicked, this, [onClick] { onClick(); });
    const int index = int(m_actions.size());
    // Three buttons per row, placed by insertion count.
    grid->addWidget(button, index / 3, index % 3);
    m_actions.insert(label, button);
}

QWidget *MemberDialog::buildPomodoros()
{
    // With no records, a single centred placeholder line is shown, and it is also the only entry
    // in pomodoroTexts.
    if (m_member.pomodoros.isEmpty()) {
        auto page = new QWidget;
        auto column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 8, 0);
        m_pomodoros << QStringLiteral("Henüz oturum yapılmamış.");
        column->addWidget(MemberStyle::label(m_pomodoros.first(), ui::Theme::textTertiary(), 13,
                                             QFont::Normal, page),
                          0, Qt::AlignHCenter);
        column->addStretch(1);
        return scrolled(page);
    }
    // One item per record, not a widget tree per record: a member may have hundreds.
    auto list = new QListWidget(surface());
    list->setObjectName(QStringLiteral("pomodoroList"));
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    // Uniform item sizes let the list lay out many rows without measuring each one.
    list->setUniformItemSizes(true);
    list->setIconSize(QSize(18, 18));
    list->setStyleSheet(
        QStringLiteral("QListWidget { background: transparent; color: %1;"
                       " font-size: 13px; }"
                       " QListWidget::item { padding: 8px 4px;"
                       " border-bottom: 1px solid %2; }")
            .arg(ui::Theme::css(ui::Theme::text()), ui::Theme::css(ui::Theme::hairline())));
    const QIcon check = ui::MaterialIcon::icon(QStringLiteral("check"), ui::Theme::green(), 18);
    // The current time is read once and passed in for all records when sorting.
    const QList<PomodoroRecord> records = PomodoroRecord::newestFirst(m_member.pomodoros,
                                                                      QDateTime::currentDateTime());
    for (const PomodoroRecord &record : records) {
        auto item = new QListWidgetItem(check,
                                        record.title() + QLatin1Char('\n') + record.timeText(),
                                        list);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Each record adds two entries, title then time, in display order.
        m_pomodoros << record.title() << record.timeText();
    }
    return list;
}

QWidget *MemberDialog::buildLessons()
{
    auto page = new QWidget;
    auto column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(8);
    // With no lessons, only the placeholder line is added, because the loop below then has nothing
    // to add.
    if (m_member.completedLessons.isEmpty()) {
        QLabel *none = MemberStyle::label(QStringLiteral("Tamamlanan ders bulunmuyor."),
                                          ui::Theme::textTertiary(), 13, QFont::Normal, page);
        m_lessons.append(none);
        column->addWidget(none, 0, Qt::AlignHCenter);
    }
    for (const QString &key : m_member.completedLessons) {
        // MemberSnapshot::lessonLine turns each stored key into its display line, and lessons keep
        // the stored order.
        QLabel *line = MemberStyle::label(MemberSnapshot::lessonLine(key), ui::Theme::text(), 13,
                                          QFont::Medium, page);
        line->setWordWrap(true);
        m_lessons.append(line);
        column->addWidget(line);
    }
    column->addStretch(1);
    return page;
}

QPushButton *MemberDialog::actionButton(const QString &label) const
{
    return m_actions.value(label);
}

ui::AdminStatCard *MemberDialog::figure(const QString &label) const
{
    return m_figures.value(label);
}

QStringList MemberDialog::premiumTexts() const
{
    return textsOf(m_premium);
}

QStringList MemberDialog::pomodoroTexts() const
{
    return m_pomodoros;
}

QStringList MemberDialog::lessonTexts() const
{
    return textsOf(m_lessons);
}

QString MemberDialog::identityText() const
{
    return textsOf(m_identity).join(QLatin1Char('\n'));
}

QString MemberDialog::errorText() const
{
    // Returns an empty string while the error line is hidden, even if it still holds old text.
    return m_error->isHidden() ? QString() : m_error->text();
}

QCoro::Task<void> MemberDialog::toggleBan()
{
    // The sheet may be destroyed during the await, so afterwards members are touched only while
    // self is still alive.
    QPointer<MemberDialog> self(this);
    // The button stays disabled during the write so a second click cannot start another toggle.
    // Any earlier error is cleared first.
    m_ban->setEnabled(false);
    m_error->hide();
    std::optional<QString> error;
    try {
        // Writes the opposite of the ban state the sheet was opened with. Exceptions other than
        // the two caught below are not handled here.
        QCoro::Task<void> writing = MemberStore::setBanned(m_member.uid, !m_member.isBanned);
        co_await writing;
    } catch (const services::AccountGuard::Refusal &refusal) {
        error = refusal.text();
    } catch (const firestore::FirestoreException &e) {
        error = ui::TransientMessageBar::writeFailedText(services::ErrorText::of(e));
    }
    // On failure the button is re-enabled and the message is shown, and the sheet stays open. If
    // the sheet is already gone, nothing is touched.
    if (error) {
        if (!self)
            co_return;
        m_ban->setEnabled(true);
        m_error->setText(*error);
        m_error->show();
        co_return;
    }
    // A successful write closes the sheet without emitting actionChosen.
    if (self)
        dismiss();
}

} // namespace veltora::members
