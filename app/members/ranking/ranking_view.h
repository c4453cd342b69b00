#pragma once

#include <QWidget>

class QStackedWidget;

namespace veltora::ui {
class AdminDropdown;
class AdminTextField;
class CardListView;
class LiveListModel;
class MissingIndexView;
} // namespace veltora::ui

namespace veltora::members {

/// The leaderboard module ("Sıralama"): members by experience, live, filtered by exam and
/// premium package, searched by name or e-mail address on the desktop. The ranking is
/// listened to page by page; with a search the rows shown are its matches, and the list
/// reads on while they do not fill it, so a change of a member is seen as it comes. A
/// new filter or search text listens anew. Places count the rows shown, so they follow
/// the search. It writes nothing.
class RankingView : public QWidget
{
    Q_OBJECT

public:
    /// Documents per page of the live query; "load more" asks for the next.
    static constexpr int kPageSize = 50;

    explicit RankingView(QWidget *parent = nullptr);

    QString exam() const { return m_exam; }
    QString package() const { return m_package; }
    /// The lower-cased search text (not trimmed).
    QString searchText() const { return m_search; }
    void setExam(const QString &value);
    void setPackage(const QString &value);

    ui::AdminDropdown *examSelector() const { return m_examBox; }
    ui::AdminDropdown *packageSelector() const { return m_packageBox; }
    ui::AdminTextField *searchField() const { return m_searchField; }
    ui::LiveListModel *model() const { return m_model; }
    ui::CardListView *list() const { return m_list; }
    ui::MissingIndexView *missingIndexView() const { return m_missingIndex; }
    bool showsMissingIndex() const;

private:
    void rebuildQuery();
    void onStateChanged();
    void updatePlaces();

    QString m_exam;
    QString m_package;
    QString m_search;
    ui::AdminDropdown *m_examBox = nullptr;
    ui::AdminDropdown *m_packageBox = nullptr;
    ui::AdminTextField *m_searchField = nullptr;
    ui::LiveListModel *m_model = nullptr;
    ui::CardListView *m_list = nullptr;
    ui::MissingIndexView *m_missingIndex = nullptr;
    QStackedWidget *m_body = nullptr;
};

} // namespace veltora::members
