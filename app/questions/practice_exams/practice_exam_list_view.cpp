/*
 * Builds the practice exams screen. It has the scaffold's trailing add button and a card list fed
 * by a live model over the exams query. Each card binds to a document's fields, plus callbacks
 * that open the editor for that id or ask before deleting the exam. Only one editor is kept at a
 * time: opening another schedules the previous one for deletion, and the view's destructor does
 * the same. Deletion goes through a confirm sheet, then an awaited store removal that reports its
 * outcome in a message bar.
 */
#include "app/questions/practice_exams/practice_exam_list_view.h"

#include "app/questions/practice_exams/practice_exam.h"
#include "app/questions/practice_exams/practice_exam_card.h"
#include "app/questions/practice_exams/practice_exam_editor.h"
#include "app/questions/practice_exams/practice_exam_store.h"
#include "app/questions/question_empty_state.h"
#include "app/questions/test_question.h"
#include "app/services/error_text.h"
#include "app/ui/card_list_view.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/live_list_model.h"
#include "app/ui/material_icon.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include <QDebug>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::questions {

namespace {

// The button is made before the view exists. It carries an object name so the constructor can find
// it again once the scaffold holds it.
QToolButton *makeAddButton()
{
    auto add = new QToolButton;
    add->setObjectName(QStringLiteral("addExam"));
    add->setCursor(Qt::PointingHandCursor);
    add->setToolTip(QStringLiteral("Yeni Sınav Ekle"));
    add->setAutoRaise(true);
    add->setIcon(ui::MaterialIcon::icon(QStringLiteral("add_circle"), ui::Theme::cyan(), 32));
    add->setIconSize(QSize(32, 32));
    return add;
}

} // namespace

PracticeExamListView::PracticeExamListView(QWidget *parent)
    : ui::PageScaffold({.title = QStringLiteral("Deneme Sınavı Yönetimi"),
                        .icon = QStringLiteral("assignment"),
                        .trailing = makeAddButton()},
                       parent)
{
    // Recovers the add button handed to the scaffold; the lookup depends on the object name set in
    // makeAddButton.
    m_add = findChild<QToolButton *>(QStringLiteral("addExam"));
    // nullopt opens the editor on an empty form for a new exam.
    connect(m_add, &QToolButton::clicked, this, [this] { openEditor(std::nullopt); });

    auto page = new QWidget;
    auto column = new QVBoxLayout(page);
    column->setContentsMargins(0, 8, 0, 0);
    m_model = new ui::LiveListModel(this);
    m_cardList = new ui::CardListView(
        m_model,
        {.create = [](QWidget *parent) { return new PracticeExamCard(parent); },
         .bind =
             [this](QWidget *card, const firestore::DocumentSnapshot &doc) {
                 // The id and title are copied into both callbacks, so each still names this
                 // document when clicked later.
                 const QString id = doc.id();
                 // Stays empty when the document has no title field, so the delete question falls
                 // back to its generic wording. A present title is turned to text whatever its
                 // stored type.
                 std::optional<QString> title;
                 if (doc.data().contains(QStringLiteral("title")))
                     title = TestQuestion::textForm(doc.data().value(QStringLiteral("title")));
                 static_cast<PracticeExamCard *>(card)->setExam(
                     doc.data(), [this, id] { openEditor(id); },
                     [this, id, title] { deleteExam(id, title); });
             }},
        page);
    m_cardList->setObjectName(QStringLiteral("examCards"));
    m_cardList->setContentMargins(QMargins(0, 0, 12, 24));
    m_cardList->setSpacing(10);
    // A failed query reads as an empty list.
    m_cardList->setEmptyOnError(true);
    m_cardList->setEmptyWidget(new QuestionEmptyState(
        QStringLiteral("Henüz deneme sınavı eklenmemiş.\nSağ üstteki (+) butonuyla başlayın.")));
    column->addWidget(m_cardList, 1);
    addPage(page);

    // An error is only logged; the card list itself shows the empty state for it.
    connect(m_model, &ui::LiveListModel::stateChanged, this, [this](ui::LiveListModel::State state) {
        if (state == ui::LiveListModel::State::Error)
            qDebug().noquote() << "⚠️ Deneme sınavları okunamadı: " + m_model->errorText();
    });
    // Without a database no query is set on the model.
    if (const std::optional<firestore::Query> query = PracticeExamStore::latestReleaseFirst())
        m_model->setQuery(*query);
}

PracticeExamListView::~PracticeExamListView()
{
    // The editor lives over the window; it goes with the module that opened it.
    if (m_editor)
        m_editor->deleteLater();
}

PracticeExamEditor *PracticeExamListView::openEditor(const std::optional<QString> &examId)
{
    // The previous editor is deleted on a later event loop turn rather than at once. m_editor, a
    // QPointer, clears itself whenever the editor it points to is destroyed.
    if (m_editor)
        m_editor->deleteLater();
    m_editor = new PracticeExamEditor(this, examId);
    return m_editor;
}

QString PracticeExamListView::deleteQuestion(const std::optional<QString> &title)
{
    // For the title Deneme 1 the text reads "Deneme 1" kalıcı olarak silinecek. Emin misiniz?;
    // with no title, "Bu sınav" takes the title's place.
    return QLatin1Char('"') + title.value_or(QStringLiteral("Bu sınav"))
           + QStringLiteral("\" kalıcı olarak silinecek. Emin misiniz?");
}

void PracticeExamListView::deleteExam(const QString &id, const std::optional<QString> &title)
{
    auto sheet = new ui::ConfirmSheet(this, QStringLiteral("Sınavı Sil"), deleteQuestion(title),
                                      QStringLiteral("İPTAL"), QStringLiteral("EVET, SİL"),
                                      ui::Theme::red());
    // Cancelling does nothing; only a yes starts the removal, whose task is not awaited here.
    connect(sheet, &ui::ConfirmSheet::answered, this, [this, id](bool yes) {
        if (yes)
            removeExam(id);
    });
    sheet->open();
}

QCoro::Task<void> PracticeExamListView::removeExam(QString id)
{
    // Guards every use of the view after the await, since the view may be destroyed while the
    // removal runs; the removal itself continues either way.
    QPointer<PracticeExamListView> self(this);
    try {
        co_await PracticeExamStore::remove(id);
        if (self) {
            ui::TransientMessageBar::show(self, QStringLiteral("Sınav başarıyla silindi."),
                                          ui::TransientMessageBar::Kind::Success);
        }
    } catch (const std::exception &e) {
        // The error is logged even when the view is gone; only the message bar needs the view.
        const QString error = services::ErrorText::of(e);
        qDebug().noquote() << "❌ Sınav silinemedi: " + error;
        if (self) {
            ui::TransientMessageBar::show(self, QStringLiteral("Hata: Sınav silinemedi. ") + error,
                                          ui::TransientMessageBar::Kind::Error);
        }
    }
}

QList<PracticeExamCard *> PracticeExamListView::cards() const
{
    QList<PracticeExamCard *> cards;
    // Every card comes from the create factory above, so each is a PracticeExamCard.
    for (QWidget *card : m_cardList->cards())
        cards.append(static_cast<PracticeExamCard *>(card));
    return cards;
}

bool PracticeExamListView::isLoading() const
{
    // Only the Loading state counts; an error or a finished load both read as not loading.
    return m_model->state() == ui::LiveListModel::State::Loading;
}

} // namespace veltora::questions
