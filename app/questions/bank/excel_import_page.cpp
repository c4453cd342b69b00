/*
 * Runs the spreadsheet import tab. The constructor builds a scroll column holding the intro, the
 * shared test settings, the pick area, a progress row, a warnings panel and a preview section;
 * after that, every state change goes through showResult and showUploading, which refill those
 * widgets from m_questions, m_warnings, m_processing and m_uploading. A pick reads the file's
 * bytes, and processExcelBytes then examines them on a pool thread. Each examination gets a new
 * counter value and a new stop flag, so a later pick stops the earlier one and its result is
 * dropped. The upload checks the settings, builds a new test from the remaining questions and
 * stores it through TestSubmission, and a QPointer guards every access to the page after the
 * await.
 */
#include "app/questions/bank/excel_import_page.h"

#include "app/questions/bank/excel_pick_area.h"
#include "app/questions/bank/import_preview_list.h"
#include "app/questions/bank/question_template.h"
#include "app/questions/bank/test_settings_section.h"
#include "app/questions/bank/test_submission.h"
#include "app/questions/practice_test.h"
#include "app/services/error_text.h"
#include "app/ui/admin_primary_button.h"
#include "app/ui/layout_cleaner.h"
#include "app/ui/material_icon.h"
#include "app/ui/progress_ring.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"
#include "platform/xlsx/xlsx_limits.h"

#include <QCoroFuture>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace veltora::questions {

namespace {

// Only this many warnings are listed one by one; warningLines folds the rest into a single count
// line.
constexpr int kShownWarnings = 5;

// The open dialog used until setDialogs replaces it; an empty result means cancel, and
// pickAndParseExcel then returns without changing anything.
QString defaultOpen(QWidget *parent)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                        QStringLiteral("Excel (*.xlsx *.xls)"));
}

// The save dialog used until setDialogs replaces it; the path it returns is still passed through
// QuestionTemplate::savePath before writing.
QString defaultSave(QWidget *parent)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Veltora Soru Şablonunu Kaydedin"),
                                        QuestionTemplate::proposedFileName,
                                        QStringLiteral("Excel (*.xlsx)"));
}

} // namespace

// Builds every widget once. Later states only show, hide or refill them, so each member pointer
// set here stays valid for as long as the page exists.
ExcelImportPage::ExcelImportPage(const QString &viewerRole, const dashboard::StaffContext &staff,
                                 QWidget *parent)
    : QWidget(parent)
    , m_viewerRole(viewerRole)
    , m_staff(staff)
    , m_openDialog(defaultOpen)
    , m_saveDialog(defaultSave)
{
    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto scroll = new QScrollArea(this);
    // A resizable scroll widget makes the content column follow the viewport width, so
    // word-wrapped labels wrap instead of scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);

    auto content = new QWidget;
    content->setObjectName(QStringLiteral("excelImportContent"));
    auto column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 12, 24);
    column->setSpacing(16);
    column->addWidget(buildIntro());
    m_settings = new TestSettingsSection({.heading = QStringLiteral(
                                              "TEST BİLGİLERİ (ORTAK AYARLAR)"),
                                          .titleHint = QStringLiteral(
                                              "Test Başlığı (Örn: KPSS 2026 Tarih - 1. Deneme)"),
                                          .titleObjectName = QStringLiteral("excelTitleField")},
                                         content);
    column->addWidget(m_settings);
    column->addWidget(
        ui::QuestionFormStyle::sectionTitle(QStringLiteral("EXCEL DOSYASI SEÇ VE DOĞRULA"),
                                            content));

    m_pickArea = new ExcelPickArea(content);
    // The returned task is not kept; the coroutine starts at once and runs on by itself.
    connect(m_pickArea, &ExcelPickArea::clicked, this, [this] { pickAndParseExcel(); });
    column->addWidget(m_pickArea);

    // The progress row is shown by showResult only while at least one examination is running.
    m_progress = new QWidget(content);
    auto progress = new QHBoxLayout(m_progress);
    progress->setContentsMargins(0, 4, 0, 4);
    progress->setSpacing(12);
    auto ring = new ui::ProgressRing(ui::Theme::hairline(), ui::Theme::cyan(), m_progress);
    ring->setFixedSize(22, 22);
    progress->addWidget(ring);
    progress->addWidget(
        ui::QuestionFormStyle::label(QStringLiteral(
                                         "Excel satırları inceleniyor ve doğrulanıyor..."),
                                     ui::Theme::textSecondary(), 13, QFont::Normal, m_progress));
    progress->addStretch(1);
    column->addWidget(m_progress);

    // The panel's lines are rebuilt by showResult; the panel itself is hidden while there are no
    // warnings.
    m_warningsPanel = new QWidget(content);
    m_warningsPanel->setObjectName(QStringLiteral("excelWarnings"));
    m_warningsPanel->setAttribute(Qt::WA_StyledBackground);
    m_warningsPanel->setStyleSheet(
        QStringLiteral("#excelWarnings { background: %1; border: 1px solid %2;"
                       " border-radius: 16px; }")
            .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::red(), 0.10)),
                 ui::Theme::css(ui::Theme::withOpacity(ui::Theme::red(), 0.45))));
    m_warningLines = new QVBoxLayout(m_warningsPanel);
    m_warningLines->setContentsMargins(18, 14, 18, 14);
    m_warningLines->setSpacing(6);
    column->addWidget(m_warningsPanel);

    // Holds the heading, the preview cards and the upload button; showResult hides all of it while
    // no questions are parsed.
    m_questionsSection = new QWidget(content);
    auto questions = new QVBoxLayout(m_questionsSection);
    questions->setContentsMargins(0, 0, 0, 0);
    questions->setSpacing(12);
    auto heading = new QHBoxLayout;
    m_questionsHeading = ui::QuestionFormStyle::sectionTitle(QString(), m_questionsSection);
    heading->addWidget(m_questionsHeading, 1);
    heading->addWidget(
        ui::QuestionFormStyle::chip(QStringLiteral("Spark Plan Kotası: 1 Yazma İşlemi"),
                                    ui::Theme::green(), m_questionsSection));
    questions->addLayout(heading);
    m_preview = new ImportPreviewList(m_questionsSection);
    // Removal indexes from the preview go straight to removeQuestion, which ignores indexes out of
    // range.
    connect(m_preview, &ImportPreviewList::removeRequested, this, &ExcelImportPage::removeQuestion);
    questions->addWidget(m_preview);
    // The label carries the question count and depends on the role, so showUploading rewrites it
    // whenever either of these changes.
    m_uploadButton = new ui::AdminPrimaryButton({.label = uploadLabel(),
                                                 .icon = QStringLiteral("cloud_upload"),
                                                 .onPressed =
                                                     [this] { uploadExcelTestToFirestore(); },
                                                 .color = ui::Theme::green()},
                                                m_questionsSection);
    m_uploadButton->setObjectName(QStringLiteral("uploadExcelTest"));
    questions->addWidget(m_uploadButton);
    column->addWidget(m_questionsSection);
    column->addStretch(1);
    scroll->setWidget(content);

    // Sets the empty state at the start: the progress row, the warnings panel and the questions
    // section are all hidden.
    showResult();
}

// Tells a running examination on the pool thread to give up. The worker lambda holds its own
// reference to the flag, so the flag outlives the page.
ExcelImportPage::~ExcelImportPage()
{
    if (m_stopExamination)
        m_stopExamination->store(true);
}

void ExcelImportPage::setDialogs(PathDialog open, PathDialog save)
{
    m_openDialog = std::move(open);
    m_saveDialog = std::move(save);
}

// Updates both copies of the role. m_staff is copied when an upload starts, so only the next
// upload uses the new role; showUploading refreshes the button label.
void ExcelImportPage::setViewerRole(const QString &viewerRole)
{
    m_viewerRole = viewerRole;
    m_staff.role = viewerRole;
    showUploading();
}

bool ExcelImportPage::headManager() const
{
    return PracticeTest::isHeadManager(m_viewerRole);
}

// For example, 12 questions give "TOPLU TESTİ YAYINA AL (12 SORU)" for a head manager and
// "YÖNETİCİ ONAYINA GÖNDER (12 SORU)" for anyone else.
QString ExcelImportPage::uploadLabel() const
{
    const QString count = QString::number(m_questions.size());
    return headManager()
               ? QStringLiteral("TOPLU TESTİ YAYINA AL (") + count + QStringLiteral(" SORU)")
               : QStringLiteral("YÖNETİCİ ONAYINA GÖNDER (") + count + QStringLiteral(" SORU)");
}

// The intro is created without a parent; the constructor's addWidget places it in the content
// column.
QWidget *ExcelImportPage::buildIntro()
{
    auto intro = new QWidget;
    intro->setObjectName(QStringLiteral("excelIntro"));
    intro->setAttribute(Qt::WA_StyledBackground);
    intro->setStyleSheet(
        QStringLiteral("#excelIntro { background: %1; border: 1px solid %2;"
                       " border-radius: 20px; }")
            .arg(ui::Theme::css(ui::Theme::surface()), ui::Theme::css(ui::Theme::hairline())));
    auto row = new QHBoxLayout(intro);
    row->setContentsMargins(20, 18, 20, 18);
    row->setSpacing(16);
    auto icon = new QLabel(intro);
    icon->setPixmap(ui::MaterialIcon::icon(QStringLiteral("table_chart"), ui::Theme::green(), 36)
                        .pixmap(36, 36));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(
        ui::QuestionFormStyle::label(QStringLiteral("Excel (.xlsx) ile Toplu Soru Yükleme Sistemi"),
                                     ui::Theme::text(), 16, QFont::ExtraBold, intro));
    auto body = ui::QuestionFormStyle::label(
        QStringLiteral("Onlarca soruyu tek tek girmek yerine Excel dosyanızdan tek seferde "
                       "sisteme aktarabilirsiniz. Sorularınız tek bir Firestore dökümanında "
                       "birleştirilerek kaydedilir ve Firebase Spark plan kotanızı asla "
                       "tüketmez."),
        ui::Theme::textSecondary(), 13, QFont::Normal, intro);
    body->setWordWrap(true);
    texts->addWidget(body);
    m_templateButton
        = new ui::AdminPrimaryButton({.label = QStringLiteral("ÖRNEK ŞABLONU İNDİR (.XLSX)"),
                                      .icon = QStringLiteral("download"),
                                      .onPressed = [this] { generateAndDownloadTemplateExcel(); },
                                      .color = ui::Theme::green()},
                                     intro);
    m_templateButton->setObjectName(QStringLiteral("downloadTemplate"));
    texts->addWidget(m_templateButton);
    row->addLayout(texts, 1);
    return intro;
}

// Worked example: 7 warnings give the heading "(7 Tespit)", five bullet lines and "... ve 2 uyarı
// daha.", which is 7 lines in all. An empty list gives only the heading.
QStringList ExcelImportPage::warningLines(const QStringList &warnings)
{
    QStringList lines{QStringLiteral("Ayrıştırma Uyarıları (") + QString::number(warnings.size())
                      + QStringLiteral(" Tespit)")};
    // qMin keeps the loop inside the list when there are fewer than five warnings.
    for (int i = 0; i < qMin(kShownWarnings, int(warnings.size())); ++i)
        lines.append(QStringLiteral("• ") + warnings.at(i));
    if (warnings.size() > kShownWarnings) {
        lines.append(QStringLiteral("... ve ") + QString::number(warnings.size() - kShownWarnings)
                     + QStringLiteral(" uyarı daha."));
    }
    return lines;
}

// Rebuilds the visible state from the members; it is called after every change to the questions,
// the warnings or the processing count.
void ExcelImportPage::showResult()
{
    m_progress->setVisible(isProcessing());

    // Removes the previous warning widgets first, so repeated calls do not pile up lines.
    ui::LayoutCleaner::clear(m_warningLines);
    m_warningsPanel->setVisible(!m_warnings.isEmpty());
    if (!m_warnings.isEmpty()) {
        const QStringList lines = warningLines(m_warnings);
        auto headingRow = new QWidget(m_warningsPanel);
        auto heading = new QHBoxLayout(headingRow);
        heading->setContentsMargins(0, 0, 0, 0);
        heading->setSpacing(8);
        auto icon = new QLabel(headingRow);
        icon->setPixmap(ui::MaterialIcon::icon(QStringLiteral("warning_amber"), ui::Theme::red(), 20)
                            .pixmap(20, 20));
        heading->addWidget(icon);
        // The first line is always the heading, because warningLines always puts it first; it goes
        // next to the icon.
        heading->addWidget(ui::QuestionFormStyle::label(lines.first(), ui::Theme::red(), 14,
                                                        QFont::Bold, headingRow),
                           1);
        m_warningLines->addWidget(headingRow);
        // Starts at 1 to skip the heading, which is already shown.
        for (int i = 1; i < lines.size(); ++i) {
            auto line = ui::QuestionFormStyle::label(lines.at(i), ui::Theme::textSecondary(), 13,
                                                     QFont::Normal, m_warningsPanel);
            line->setWordWrap(true);
            m_warningLines->addWidget(line);
        }
    }

    m_questionsSection->setVisible(!m_questions.isEmpty());
    m_questionsHeading->setText(QStringLiteral("AYRIŞTIRILAN SORULAR (")
                                + QString::number(m_questions.size()) + QStringLiteral(" ADET)"));
    // The preview is refilled in full each time, so after a removal its card indexes line up with
    // m_questions again.
    m_preview->setQuestions(m_questions);
    // The button label contains the question count, so it has to follow every change to the list.
    showUploading();
}

void ExcelImportPage::showUploading()
{
    m_uploadButton->setLoading(m_uploading);
    m_uploadButton->setText(m_uploading ? QStringLiteral("FİRESTORE'A AKTARILIYOR...")
                                        : uploadLabel());
}

void ExcelImportPage::showError(const QString &message)
{
    ui::TransientMessageBar::show(this, message, ui::TransientMessageBar::Kind::Error);
}

// Reads the picked file inside the try block, so open and read failures only show an error bar and
// leave the current state as it is.
QCoro::Task<void> ExcelImportPage::pickAndParseExcel()
{
    QString path;
    QByteArray bytes;
    qint64 size = 0;
    try {
        // An empty dialog function is treated as a cancelled pick.
        path = m_openDialog ? m_openDialog(this) : QString();
        if (path.isEmpty())
            co_return;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(file.errorString().toStdString());
        // The full file size is kept for the pick area's label, even when fewer bytes are read.
        size = file.size();
        // A file past the size limit is read only far enough for the reader to refuse it.
        bytes = file.read(qMin<qint64>(size, xlsx::XlsxLimits().maxFileBytes + 1));
        // read returns whatever it managed to get, so the file's error state is checked on its
        // own.
        if (file.error() != QFileDevice::NoError)
            throw std::runtime_error(file.errorString().toStdString());
    } catch (const std::exception &error) {
        showError(QStringLiteral("Excel seçim hatası: ") + services::ErrorText::of(error));
        co_return;
    }
    // Named arguments only: GCC 12 destroys temporaries of a co_await twice.
    const QString fileName = QFileInfo(path).fileName();
    // Awaiting this means the pick finishes only once its examination has been shown or dropped.
    co_await processExcelBytes(bytes, fileName, size);
}

// Starts an examination: it clears the previous result, runs the parse off the UI thread, and
// applies the result only if no newer examination has started since.
QCoro::Task<void> ExcelImportPage::processExcelBytes(QByteArray bytes, QString fileName, qint64 size)
{
    // Worked example: the first pick sets the counter to 1 and a second pick during it sets 2.
    // When the first worker returns, 1 does not equal 2, so its result is dropped.
    const quint64 examination = ++m_examination;
    // Stops the previous worker, if any; its result will be dropped anyway.
    if (m_stopExamination)
        m_stopExamination->store(true);
    // Each examination gets its own flag, so stopping an old worker never stops the new one.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    m_stopExamination = stop;
    // A count rather than a flag: with two examinations running, the older one returning takes it
    // from 2 to 1, and the progress row stays visible.
    ++m_processing;
    // Old questions and warnings are cleared at once, so they are never shown under the new file's
    // name.
    m_questions.clear();
    m_warnings.clear();
    m_pickArea->setFile(fileName, size);
    showResult();

    QPointer<ExcelImportPage> self(this);
    // The lambda holds copies of the bytes and of the shared pointer, so stop.get() stays valid in
    // the worker even after the page is gone.
    QFuture<ExcelQuestionImport::Result> examining = QtConcurrent::run(
        [bytes, stop] { return ExcelQuestionImport::examine(bytes, stop.get()); });
    const ExcelQuestionImport::Result result = co_await examining;
    // The page was destroyed while the worker ran; no member may be touched.
    if (!self)
        co_return;
    // Decremented before the staleness check, so a dropped result still lowers the count.
    --m_processing;
    if (examination != m_examination) {
        showResult(); // a newer file was picked meanwhile: this result is dropped
        co_return;
    }
    m_questions = result.questions;
    m_warnings = result.warnings;
    showResult();
    // Emitted only for the examination whose result is now shown.
    emit examined();
}

// Indexes outside the list are ignored, so a stale preview card cannot remove the wrong entry or
// read past the end.
void ExcelImportPage::removeQuestion(int index)
{
    if (index < 0 || index >= m_questions.size())
        return;
    m_questions.removeAt(index);
    showResult();
}

// Validates the settings in order and shows an error for the first one missing, then stores the
// test.
QCoro::Task<void> ExcelImportPage::uploadExcelTestToFirestore()
{
    // A second press during an upload is ignored.
    if (m_uploading)
        co_return;
    // The untrimmed title is only used in the success message; the trimmed one is stored.
    const QString typedTitle = m_settings->title();
    const QString title = typedTitle.trimmed();
    if (title.isEmpty()) {
        showError(QStringLiteral("Lütfen test başlığını girin."));
        co_return;
    }
    if (m_settings->examTypes().isEmpty()) {
        showError(QStringLiteral("Lütfen en az bir sınav türü seçin (Örn: KPSS Lisans, "
                                 "Önlisans...)."));
        co_return;
    }
    // subject and difficulty are optionals; empty means the user has not picked one yet.
    if (!m_settings->subject()) {
        showError(QStringLiteral("Lütfen dersi seçin."));
        co_return;
    }
    if (!m_settings->difficulty()) {
        showError(QStringLiteral("Lütfen zorluk seviyesini seçin."));
        co_return;
    }
    if (m_questions.isEmpty()) {
        showError(QStringLiteral("Yüklenecek geçerli soru bulunamadı. Lütfen önce geçerli bir "
                                 "Excel dosyası seçin."));
        co_return;
    }

    // The upload works on its own copy: a file picked meanwhile does not change what is
    // stored, and the test is still written when the page is closed.
    QPointer<ExcelImportPage> self(this);
    // Set before the first await, so both the guard above and the loading button hold for the
    // whole store.
    m_uploading = true;
    showUploading();
    // The role and the staff context are copied now, so a role change during the store does not
    // change this test.
    const bool byHeadManager = headManager();
    const dashboard::StaffContext staff = m_staff;
    PracticeTest::NewTest test;
    test.title = title;
    test.examTypes = m_settings->examTypes();
    test.subject = *m_settings->subject();
    test.difficulty = *m_settings->difficulty();
    // Only the question payloads are stored; the row numbers serve only the preview.
    for (const ImportedQuestion &imported : std::as_const(m_questions))
        test.questions.append(imported.question);
    test.byHeadManager = byHeadManager;
    TestSubmission::stamp(test, staff);
    // The count is taken now, because m_questions may be cleared or changed before the message is
    // shown.
    const int count = int(test.questions.size());
    // A file picked while the test is stored stays picked, with its own examination.
    const quint64 examination = m_examination;

    try {
        // The creation data is extended with a source field marking the test as coming from the
        // spreadsheet import.
        firestore::Map data = PracticeTest::creationData(test);
        data.insert(QStringLiteral("source"), QStringLiteral("excel_import"));
        co_await TestSubmission::store(data, test, staff);
        // If the page is gone, the stored test stays stored and only the message and widget
        // updates are skipped.
        if (self) {
            ui::TransientMessageBar::show(self,
                                          byHeadManager
                                              ? QStringLiteral("🎉 ") + typedTitle
                                                    + QStringLiteral(" (") + QString::number(count)
                                                    + QStringLiteral(
                                                        " soru) başarıyla oluşturuldu ve yayına "
                                                        "alındı!")
                                              : QStringLiteral("🚀 ") + typedTitle
                                                    + QStringLiteral(" (") + QString::number(count)
                                                    + QStringLiteral(
                                                        " soru) yönetici onayına sunuldu!"),
                                          ui::TransientMessageBar::Kind::Success);
            // The picked file and its questions are cleared only when no newer pick happened
            // during the store. For example, an upload started at examination 3 leaves examination
            // 4's results in place.
            if (self->m_examination == examination) {
                self->m_pickArea->setFile(QString(), 0);
                self->m_questions.clear();
                self->m_warnings.clear();
            }
            // The title is always cleared; the exam types, subject and difficulty stay for the
            // next test.
            self->m_settings->clearTitle();
            // Reset before showResult, so the button shows the count label and not the uploading
            // text.
            self->m_uploading = false;
            self->showResult();
            emit self->uploaded();
        }
    } catch (const std::exception &error) {
        // Logged even when the page is already gone.
        qDebug().noquote() << "❌ Toplu test yükleme hatası: " + services::ErrorText::of(error);
        if (self) {
            self->showError(QStringLiteral("Toplu test yükleme hatası: ")
                            + services::ErrorText::of(error));
        }
    }
    // Runs after both outcomes, so a failed store also releases the button.
    if (self) {
        self->m_uploading = false;
        self->showUploading();
    }
}

// Builds the template workbook, asks where to save it and writes it; failures end in an error bar.
QCoro::Task<void> ExcelImportPage::generateAndDownloadTemplateExcel()
{
    try {
        // The workbook is built before the dialog, so a build failure never asks for a path.
        const std::optional<QByteArray> bytes = QuestionTemplate::workbook();
        if (!bytes) {
            showError(QStringLiteral("Excel şablonu oluşturulamadı."));
            co_return;
        }
        const QString chosen = m_saveDialog ? m_saveDialog(this) : QString();
        if (chosen.isEmpty())
            co_return;
        // The path that is written, and shown in the message, is what savePath makes of the chosen
        // one.
        const QString path = QuestionTemplate::savePath(chosen);
        QFile file(path);
        // A short write and a failed flush count as failures, just like a failed open; the message
        // comes from the file's errorString.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(*bytes) != bytes->size() || !file.flush()) {
            throw std::runtime_error(file.errorString().toStdString());
        }
        file.close();
        ui::TransientMessageBar::show(this,
                                      QStringLiteral("✅ Örnek şablon başarıyla kaydedildi: ") + path,
                                      ui::TransientMessageBar::Kind::Success);
    } catch (const std::exception &error) {
        showError(QStringLiteral("Şablon indirme hatası: ") + services::ErrorText::of(error));
    }
}

} // namespace veltora::questions
