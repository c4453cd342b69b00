#pragma once

#include <QCoroTask>
#include <QStringList>
#include <QWidget>

#include <memory>

class QPushButton;

namespace veltora::ui {
class CardListView;
class LiveListModel;
} // namespace veltora::ui

namespace veltora::content {

class PollCreateDialog;

/// The module screen "Anket Yönetimi": every poll of `polls`, newest first, with its
/// audience and vote total, deleted at once by its button; "YENİ ANKET OLUŞTUR" starts a
/// poll that runs for one day.
class PollManagementView : public QWidget
{
    Q_OBJECT

public:
    explicit PollManagementView(QWidget *parent = nullptr);
    ~PollManagementView() override;

    ui::LiveListModel *model() const { return m_model; }
    ui::CardListView *list() const { return m_list; }
    QPushButton *createButton() const { return m_create; }
    /// The texts of the option fields, kept across openings of the dialog.
    QStringList optionTexts() const { return *m_options; }

    PollCreateDialog *showCreatePollDialog();
    void deletePoll(const QString &id);

private:
    QCoro::Task<void> runDelete(QString id);

    std::shared_ptr<QStringList> m_options;
    ui::LiveListModel *m_model = nullptr;
    ui::CardListView *m_list = nullptr;
    QPushButton *m_create = nullptr;
};

} // namespace veltora::content
