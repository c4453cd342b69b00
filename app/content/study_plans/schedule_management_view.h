#pragma once

#include "app/content/study_plans/study_schedule.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace veltora::ui {
class AdminDropdown;
} // namespace veltora::ui

namespace veltora::content {

class ScheduleDayCard;

/// The module screen "Ders Programı": one study plan per exam programme, edited as a
/// list of day cards or as text (one line per day, subjects separated by commas) and
/// saved into `schedules/{programKey}`.
class ScheduleManagementView : public QWidget
{
    Q_OBJECT

public:
    explicit ScheduleManagementView(QWidget *parent = nullptr);
    ~ScheduleManagementView() override;

    QString programKey() const { return m_programKey; }
    StudySchedule::Days days() const { return m_days; }
    bool isLoading() const { return m_loading; }
    bool isTextMode() const { return m_textMode; }
    bool isSaving() const { return m_saving; }

    ui::AdminDropdown *programmeChooser() const { return m_chooser; }
    QPushButton *modeButton() const { return m_modeButton; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *addDayButton() const { return m_addDayButton; }
    QPlainTextEdit *textArea() const { return m_textArea; }
    QList<ScheduleDayCard *> dayCards() const { return m_cards; }

    /// Chooses a programme and loads its plan; unsaved edits are dropped and text mode
    /// is left.
    void chooseProgramme(const QString &key);
    void switchToBulkMode();
    void saveBulkData();
    void saveSchedule();

    void addDay();
    void removeDay(int day);
    void addSubject(int day);
    void removeSubject(int day, int subject);

signals:
    /// After a save finished, written or not.
    void saveFinished(bool written);
    /// After the plan of `programKey` was read: shown while that programme is still the
    /// chosen one, else dropped.
    void planRead(const QString &programKey);

private:
    QCoro::Task<void> loadSchedule();
    QCoro::Task<void> runSave();
    void rebuildDays();
    void insertCard(int day);
    void dropCard(int day);
    void updateState();

    QString m_programKey;
    StudySchedule::Days m_days;
    bool m_loading = true;
    bool m_textMode = false;
    bool m_saving = false;
    int m_loadGeneration = 0;

    ui::AdminDropdown *m_chooser = nullptr;
    QPushButton *m_modeButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_addDayButton = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_progress = nullptr;
    QPlainTextEdit *m_textArea = nullptr;
    QScrollArea *m_listArea = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listColumn = nullptr;
    QList<ScheduleDayCard *> m_cards;
};

} // namespace veltora::content
