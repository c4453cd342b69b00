#pragma once

#include <QWidget>

class QStackedWidget;

namespace veltora {
class AdminDropdown;
class AdminTextField;
class CardListView;
class LiveListModel;
class MissingIndexView;
} // namespace veltora

namespace veltora::members {

/// The leaderboard module ("Sıralama"): members by experience, live, filtered by exam and
/// premium package, searched by name or e-mail address on the desktop. Places count the
/// rows shown, so they follow the search. It writes nothing.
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

    AdminDropdown *examSelector() const { return m_examBox; }
    AdminDropdown *packageSelector() const { return m_packageBox; }
    AdminTextField *searchField() const { return m_searchField; }
    LiveListModel *model() const { return m_model; }
    CardListView *list() const { return m_list; }
    MissingIndexView *missingIndexView() const { return m_missingIndex; }
    bool showsMissingIndex() const;

private:
    void rebuildQuery();
    void onStateChanged();
    void updatePlaces();

    QString m_exam;
    QString m_package;
    QString m_search;
    AdminDropdown *m_examBox = nullptr;
    AdminDropdown *m_packageBox = nullptr;
    AdminTextField *m_searchField = nullptr;
    LiveListModel *m_model = nullptr;
    CardListView *m_list = nullptr;
    MissingIndexView *m_missingIndex = nullptr;
    QStackedWidget *m_body = nullptr;
};

} // namespace veltora::members
