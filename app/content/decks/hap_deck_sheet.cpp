/*
 * Builds the dialog that creates or edits a deck from a title field, an exam-group menu and a
 * lesson menu, and writes the result through HapDeckStore on submit. Choosing a group rebuilds the
 * lesson menu from HapLessonStyle and clears the chosen lesson. saveDeck refuses to save without a
 * lesson. An edit updates the deck's fields in place, while a new deck gets its order from
 * HapDeckStore::nextOrder before it is added.
 */
#include "app/content/decks/hap_deck_sheet.h"

#include "app/content/decks/hap_deck_store.h"
#include "app/content/decks/hap_lesson_style.h"
#include "app/ui/admin_dropdown.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/transient_message_bar.h"

#include <QComboBox>
#include <QPointer>

namespace veltora::content {

// Submitting runs saveDeck. The group starts as the edited deck's, or "kpss" for a new deck.
HapDeckSheet::HapDeckSheet(QWidget *anchor, std::optional<HapDeck> deck)
    : ui::EditDialog(anchor,
                     {.title = deck ? QStringLiteral("⚡ Desteyi Düzenle")
                                    : QStringLiteral("✨ Yeni Deste Oluştur"),
                      .submitLabel = deck ? QStringLiteral("KAYDET") : QStringLiteral("OLUŞTUR"),
                      .width = 520},
                     [this] { return saveDeck(); })
    , m_deck(std::move(deck))
    , m_anchor(anchor)
    , m_groupValue(m_deck ? m_deck->examGroup : QStringLiteral("kpss"))
{
    setObjectName(QStringLiteral("HapDeckSheet"));
    setRisesFromBottom(true);
    // No labels: the title field has its placeholder, the chooser's entries name the group.
    m_title = new ui::AdminTextField({.hint = QStringLiteral("Deste Başlığı")}, this);
    if (m_deck)
        m_title->setText(m_deck->title);
    m_group = new ui::AdminDropdown({.value = m_groupValue,
                                     .items = {{QStringLiteral("kpss"),
                                                QStringLiteral("🎯 Sınav Grubu: KPSS")},
                                               {QStringLiteral("yks"),
                                                QStringLiteral("🚀 Sınav Grubu: YKS")},
                                               {QStringLiteral("all"),
                                                QStringLiteral("🌟 Sınav Grubu: TÜMÜ")}},
                                     .onChanged =
                                         [this](const QString &group) {
                                             chooseGroup(group);
                                         }},
                                    this);
    // No label: "Ders Seçin..." is the chooser's hint, shown as written.
    m_lesson = new ui::AdminDropdown({.onChanged =
                                          [this](const QString &lesson) {
                                              // saveDeck and fields read the lesson from
                                              // m_lessonValue. The missing-lesson warning is
                                              // cleared once a lesson is picked.
                                              m_lessonValue = lesson;
                                              m_lesson->setValue(lesson);
                                              // The lesson asked for is there now.
                                              if (errorText() == kNoLesson)
                                                  showError(QString());
                                          }},
                                     this);
    m_lesson->comboBox()->setPlaceholderText(QStringLiteral("Ders Seçin..."));
    content()->addWidget(m_title);
    content()->addWidget(m_group);
    content()->addWidget(m_lesson);

    // A stored lesson that is not among the group's lessons is not kept, so that deck opens with
    // no lesson chosen and cannot be saved until one is picked.
    const QStringList lessons = HapLessonStyle::lessonsOf(m_groupValue);
    if (m_deck && lessons.contains(m_deck->lesson))
        m_lessonValue = m_deck->lesson;
    // chooseGroup clears the lesson, so the edited deck's lesson is set again afterwards.
    chooseGroup(m_groupValue);
    if (m_deck && lessons.contains(m_deck->lesson)) {
        m_lessonValue = m_deck->lesson;
        m_lesson->setValue(m_lessonValue);
    }
    relayout();
}

void HapDeckSheet::chooseGroup(const QString &group)
{
    m_groupValue = group;
    m_group->setValue(group);
    // Clearing the lesson stops a lesson of the previous group from being saved with the new
    // group.
    m_lessonValue.reset();
    QList<ui::AdminDropdown::Item> items;
    const QStringList lessons = HapLessonStyle::lessonsOf(group);
    for (const QString &lesson : lessons)
        items.append({lesson, lesson});
    m_lesson->setItems(items);
    m_lesson->setValue(std::nullopt);
    // A group with no lessons hides the menu, and the lesson stays empty.
    m_lesson->setVisible(!lessons.isEmpty());
    relayout();
}

firestore::Map HapDeckSheet::fields(qint64 nextOrder) const
{
    // The glyph and colour always come from the lesson's style, not from the deck being edited;
    // with no lesson, an empty lesson's style is used.
    const QString lesson = m_lessonValue.value_or(QString());
    const HapLessonStyle style = HapLessonStyle::saved(lesson);
    // There is no cards field, so an update leaves the stored cards untouched, and addDeck
    // supplies the empty list.
    return {{QStringLiteral("title"), m_title->text()},
            {QStringLiteral("lesson"), lesson},
            {QStringLiteral("icon"), HapLessonStyle::storedIcon(style.glyph)},
            {QStringLiteral("color"), HapLessonStyle::storedColor(style.color)},
            {QStringLiteral("order"), m_deck ? m_deck->order : nextOrder},
            {QStringLiteral("examGroup"), m_groupValue}};
}

QCoro::Task<void> HapDeckSheet::saveDeck()
{
    if (!m_lessonValue) {
        ui::TransientMessageBar::show(m_anchor, kNoLesson, ui::TransientMessageBar::Kind::Warning);
        throw InputError(kNoLesson);
    }
    // The anchor may be destroyed while a write is awaited, so only this guarded pointer is used
    // after a suspension.
    QPointer<QWidget> anchor(m_anchor);
    try {
        if (m_deck) {
            QCoro::Task<void> write = HapDeckStore::updateDeck(m_deck->id, fields());
            co_await write;
        } else {
            // Taken from the fields as they are now: the order is read first.
            firestore::Map deckFields = fields();
            QCoro::Task<qint64> reading = HapDeckStore::nextOrder();
            // This replaces the order 1 that fields() put in by default.
            deckFields.insert(QStringLiteral("order"), co_await reading);
            QCoro::Task<void> write = HapDeckStore::addDeck(deckFields);
            co_await write;
        }
    } catch (const std::exception &e) {
        // The failure is shown only if the anchor still exists, then rethrown so the submission
        // fails.
        if (anchor)
            ui::TransientMessageBar::showWriteFailed(anchor, e);
        throw;
    }
}

} // namespace veltora::content
