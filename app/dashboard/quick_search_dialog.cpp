/*
 * Offers a filterable list of module titles over the dashboard and opens the chosen one. Each
 * keystroke in the input runs `refresh`, which filters the fixed candidate list through `match`,
 * rebuilds the rows and switches between the list and the no-results label. A click on a row, or a
 * direct call to `choose`, closes the sheet and hands the title to the dashboard's `selectModule`.
 */
#include "app/dashboard/quick_search_dialog.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/ui/material_icon.h"
#include "app/ui/theme.h"
#include "app/ui/turkish_text.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace veltora::dashboard {

// The sheet is shown and the input focused before returning, and callers get the dialog to reach
// its input and results.
QuickSearchDialog *QuickSearchDialog::open(AdminDashboard *dashboard, const QStringList &candidates)
{
    auto *dialog = new QuickSearchDialog(dashboard, candidates);
    // Qualified because the static `open` hides the base class's `open`.
    dialog->ModalSheet::open();
    dialog->m_input->setFocus();
    return dialog;
}

QStringList QuickSearchDialog::match(const QStringList &candidates, const QString &query)
{
    // The language-neutral lower case: I -> i, ı stays ı; no other folding.
    const QString q = ui::TurkishText::toLower(query.trimmed());
    // An empty or whitespace-only query keeps every candidate, so the list starts full.
    if (q.isEmpty())
        return candidates;
    QStringList result;
    for (const QString &title : candidates) {
        // Substring test after lower-casing both sides: the query " duy " becomes "duy" and
        // matches "Duyuru". Candidate order and duplicates are kept.
        if (ui::TurkishText::toLower(title).contains(q))
            result << title;
    }
    return result;
}

QuickSearchDialog::QuickSearchDialog(AdminDashboard *dashboard, const QStringList &candidates)
    : ui::ModalSheet(dashboard, dashboard->adminPalette().surface)
    , m_dashboard(dashboard)
    , m_candidates(candidates)
{
    setObjectName(QStringLiteral("QuickSearchDialog"));
    const ui::AdminPalette palette = dashboard->adminPalette();
    setSurfaceWidth(460);

    m_input = new QLineEdit;
    m_input->setObjectName(QStringLiteral("quickSearchInput"));
    m_input->setPlaceholderText(QStringLiteral("Bir modül ara (ör. Duyuru, Anket...)"));
    m_input->addAction(ui::MaterialIcon::icon(QStringLiteral("search"), palette.textTertiary, 18),
                       QLineEdit::LeadingPosition);
    m_input->setFont(ui::Theme::bodyFont(14));
    QPalette inputPalette = m_input->palette();
    inputPalette.setColor(QPalette::PlaceholderText, palette.textTertiary);
    m_input->setPalette(inputPalette);
    m_input->setStyleSheet(
        QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3;"
                       " border-radius: 12px; padding: 10px; }")
            .arg(ui::Theme::css(palette.textPrimary), ui::Theme::css(palette.inputFill),
                 ui::Theme::css(palette.border)));
    body()->addWidget(m_input);

    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("quickSearchResults"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMaximumHeight(kListMaxHeight);
    m_list->setFont(ui::Theme::bodyFont(13, QFont::DemiBold));
    m_list->setStyleSheet(
        QStringLiteral("QListWidget { background: transparent; color: %1; }"
                       "QListWidget::item { padding: 8px; border-radius: 8px; }"
                       "QListWidget::item:hover { background: %2; }")
            .arg(ui::Theme::css(palette.textPrimary),
                 ui::Theme::css(ui::Theme::withOpacity(ui::Theme::indigo(), 0.15))));
    // Rows carry their title in Qt::UserRole, so the click hands over the stored title rather than
    // the displayed text.
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { choose(item->data(Qt::UserRole).toString()); });
    body()->addWidget(m_list);

    m_empty = new QLabel(QStringLiteral("Sonuç bulunamadı."));
    m_empty->setObjectName(QStringLiteral("quickSearchEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(
        QStringLiteral("color: %1; padding: 16px;").arg(ui::Theme::css(palette.textTertiary)));
    body()->addWidget(m_empty);

    // Connected after all widgets exist; the direct `refresh` then fills the list for the empty
    // query.
    connect(m_input, &QLineEdit::textChanged, this, &QuickSearchDialog::refresh);
    refresh();
}

QStringList QuickSearchDialog::shownTitles() const
{
    // Reads the stored titles, not the item text, so it matches what a click would choose.
    QStringList titles;
    for (int i = 0; i < m_list->count(); ++i)
        titles << m_list->item(i)->data(Qt::UserRole).toString();
    return titles;
}

void QuickSearchDialog::refresh()
{
    // Falls back to the dark palette when the dashboard is already gone, so rows can still be
    // drawn.
    const ui::AdminPalette palette = m_dashboard ? m_dashboard->adminPalette()
                                                 : ui::AdminPalette::dark();
    const QStringList results = match(m_candidates, m_input->text());
    // The list is rebuilt from scratch on each change; no rows are reused.
    m_list->clear();
    for (const QString &title : results) {
        auto *item = new QListWidgetItem(ui::MaterialIcon::icon(QStringLiteral("arrow_forward_ios"),
                                                                palette.textTertiary, 14),
                                         title);
        item->setData(Qt::UserRole, title);
        m_list->addItem(item);
    }
    // Exactly one of the list and the empty label is visible at a time.
    m_list->setVisible(!results.isEmpty());
    // Each row is allowed 38 px, plus 4 px spare. Three results give 118 px; nine would give 346
    // and are capped at 320, after which the list scrolls.
    m_list->setFixedHeight(qMin(kListMaxHeight, int(results.size()) * 38 + 4));
    m_empty->setVisible(results.isEmpty());
    relayout();
}

void QuickSearchDialog::choose(const QString &title)
{
    // Copied before `dismiss`, so the dashboard is reached without going through this dialog
    // afterwards. The title is passed on without being checked against the candidates.
    const QPointer<AdminDashboard> dashboard = m_dashboard;
    dismiss();
    if (dashboard)
        dashboard->selectModule(title);
}

} // namespace veltora::dashboard
