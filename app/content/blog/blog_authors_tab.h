#pragma once

#include "app/content/blog/blog_author.h"

#include <QCoroTask>
#include <QWidget>

namespace veltora::ui {
class AdminStatCard;
class CardListView;
class LiveListModel;
} // namespace veltora::ui

namespace veltora::content {

class BlogAddAuthorDialog;

/// The blog centre's authors tab: three figures over the listed authors and the live list
/// of author cards with their operations. The list listens only while the tab is shown.
class BlogAuthorsTab : public QWidget
{
    Q_OBJECT

public:
    explicit BlogAuthorsTab(QWidget *parent = nullptr);
    ~BlogAuthorsTab() override;

    ui::LiveListModel *model() const { return m_model; }
    ui::CardListView *list() const { return m_list; }
    ui::AdminStatCard *totalCard() const { return m_total; }
    ui::AdminStatCard *activeCard() const { return m_active; }
    ui::AdminStatCard *renewedCard() const { return m_renewed; }

    /// Opens "Yeni Blog Yazarı Tanımla".
    BlogAddAuthorDialog *showAddAuthorDialog();

    /// The operations of an author card's menu.
    void copyInviteText(const QString &name, const QString &email, const QString &password);
    QCoro::Task<void> resetAuthorTempPassword(BlogAuthor author);
    QCoro::Task<void> sendResetPasswordEmail(QString email);
    QCoro::Task<void> toggleAuthorStatus(BlogAuthor author);
    QCoro::Task<void> deleteAuthor(BlogAuthor author);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void onAction(const QString &key, const BlogAuthor &author);
    void onCreated(const QString &name, const QString &email, const QString &password,
                   bool newAccount);
    void updateFigures();

    ui::LiveListModel *m_model = nullptr;
    ui::CardListView *m_list = nullptr;
    ui::AdminStatCard *m_total = nullptr;
    ui::AdminStatCard *m_active = nullptr;
    ui::AdminStatCard *m_renewed = nullptr;
};

} // namespace veltora::content
