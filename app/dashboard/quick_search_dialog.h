#pragma once

#include "app/ui/modal_sheet.h"

#include <QPointer>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;

namespace veltora::dashboard {

class AdminDashboard;

/// Finds a module the staff member may open by a part of its title and opens it.
class QuickSearchDialog : public ui::ModalSheet
{
    Q_OBJECT

public:
    static constexpr int kListMaxHeight = 320;

    static QuickSearchDialog *open(AdminDashboard *dashboard, const QStringList &candidates);
    /// The candidates whose lower-cased title holds the trimmed, lower-cased query
    /// (Unicode's language-neutral lower case), in candidate order.
    static QStringList match(const QStringList &candidates, const QString &query);

    QLineEdit *input() const { return m_input; }
    QListWidget *results() const { return m_list; }
    QStringList shownTitles() const;
    /// Chooses a shown title, as a click on its row does.
    void choose(const QString &title);

private:
    QuickSearchDialog(AdminDashboard *dashboard, const QStringList &candidates);
    void refresh();

    QPointer<AdminDashboard> m_dashboard;
    QStringList m_candidates;
    QLineEdit *m_input = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_empty = nullptr;
};

} // namespace veltora::dashboard
