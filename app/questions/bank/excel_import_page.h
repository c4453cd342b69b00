#pragma once

#include "app/dashboard/staff_context.h"
#include "app/questions/bank/excel_question_import.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace veltora::ui {
class AdminPrimaryButton;
} // namespace veltora::ui

namespace veltora::questions {

class ExcelPickArea;
class ImportPreviewList;
class TestSettingsSection;

/// The question bank's spreadsheet tab: the settings every imported question shares,
/// the template download, the pick area, the examination of the picked file off the UI
/// thread with its warnings and preview cards, and the upload of the whole test as one
/// document (published at once for a head manager, else waiting for approval with a
/// note to the head managers).
class ExcelImportPage : public QWidget
{
    Q_OBJECT

public:
    /// Asks for a path; an empty text means cancelled.
    using PathDialog = std::function<QString(QWidget *parent)>;

    ExcelImportPage(const QString &viewerRole, const dashboard::StaffContext &staff,
                    QWidget *parent = nullptr);
    ~ExcelImportPage() override;

    /// The viewer's role changed while the page stays open: the picked file stays, the
    /// next upload follows the new role.
    void setViewerRole(const QString &viewerRole);

    /// Replaces the system's open and save dialogs (for tests and tools).
    void setDialogs(PathDialog open, PathDialog save);

    /// Asks for a file and examines it; a cancelled pick changes nothing.
    QCoro::Task<void> pickAndParseExcel();
    /// Examines a picked file's contents off the UI thread. A newer examination
    /// supersedes a running one, whose result is dropped.
    QCoro::Task<void> processExcelBytes(QByteArray bytes, QString fileName, qint64 size);
    void removeQuestion(int index);
    /// Validates the settings and stores the test; runs to its end even when the page
    /// is closed meanwhile.
    QCoro::Task<void> uploadExcelTestToFirestore();
    /// Builds the template and writes it where the save dialog says.
    QCoro::Task<void> generateAndDownloadTemplateExcel();

    QList<ImportedQuestion> parsedQuestions() const { return m_questions; }
    QStringList warnings() const { return m_warnings; }
    bool isProcessing() const { return m_processing > 0; }
    bool isUploading() const { return m_uploading; }
    TestSettingsSection *settings() const { return m_settings; }
    ui::AdminPrimaryButton *templateButton() const { return m_templateButton; }
    ExcelPickArea *pickArea() const { return m_pickArea; }
    QWidget *progressRow() const { return m_progress; }
    QWidget *warningsPanel() const { return m_warningsPanel; }
    QLabel *questionsHeading() const { return m_questionsHeading; }
    ImportPreviewList *previewList() const { return m_preview; }
    ui::AdminPrimaryButton *uploadButton() const { return m_uploadButton; }

    /// The lines of the warnings panel: the heading, up to five warnings and the
    /// line about the rest.
    static QStringList warningLines(const QStringList &warnings);

signals:
    /// An examination finished and its result is shown.
    void examined();
    /// A test was stored; the screen shows the test list next.
    void uploaded();

private:
    bool headManager() const;
    QWidget *buildIntro();
    void showResult();
    void showUploading();
    QString uploadLabel() const;
    void showError(const QString &message);

    QString m_viewerRole;
    dashboard::StaffContext m_staff;
    PathDialog m_openDialog;
    PathDialog m_saveDialog;

    QList<ImportedQuestion> m_questions;
    QStringList m_warnings;
    int m_processing = 0;
    quint64 m_examination = 0;
    /// Set to stop the running examination: a newer file was picked or the page goes.
    std::shared_ptr<std::atomic<bool>> m_stopExamination;
    bool m_uploading = false;

    TestSettingsSection *m_settings = nullptr;
    ui::AdminPrimaryButton *m_templateButton = nullptr;
    ExcelPickArea *m_pickArea = nullptr;
    QWidget *m_progress = nullptr;
    QWidget *m_warningsPanel = nullptr;
    QVBoxLayout *m_warningLines = nullptr;
    QWidget *m_questionsSection = nullptr;
    QLabel *m_questionsHeading = nullptr;
    ImportPreviewList *m_preview = nullptr;
    ui::AdminPrimaryButton *m_uploadButton = nullptr;
};

} // namespace veltora::questions
