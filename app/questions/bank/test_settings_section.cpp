/*
 * Builds the shared settings form for a new test and keeps the chosen values in members, with the
 * widgets only mirroring them. Changes from the exam selector go through setExamTypes, which drops
 * a subject the new exam types no longer offer and refills the subject list. A user's picks in the
 * two combo boxes go through setSubject and setDifficulty. showSubjects rebuilds the subject combo
 * from the catalog each time, so it runs after m_examTypes and m_subject are updated.
 */
#include "app/questions/bank/test_settings_section.h"

#include "app/questions/bank/multi_exam_selector.h"
#include "app/questions/question_catalog.h"
#include "app/ui/labeled_field.h"
#include "app/ui/question_form_style.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace veltora::questions {

namespace {

QComboBox *comboBox(ui::LabeledField *field)
{
    // Precondition: the field's editor must be a QComboBox, as it is for the subject and
    // difficulty fields built below.
    return static_cast<QComboBox *>(field->editor());
}

} // namespace

QString TestSettingsSection::defaultExamType()
{
    return QStringLiteral("kpss_lisans");
}

TestSettingsSection::TestSettingsSection(const Texts &texts, QWidget *parent)
    : QWidget(parent)
    , m_examTypes{defaultExamType()}
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(ui::QuestionFormStyle::sectionTitle(texts.heading, this));
    m_title = ui::LabeledField::text(texts.titleHint, 1, this);
    m_title->setObjectName(texts.titleObjectName);
    column->addWidget(m_title);

    m_examSelector = new MultiExamSelector({.examKeys = m_examTypes,
                                            .onChanged =
                                                [this](const QStringList &keys) {
                                                    setExamTypes(keys);
                                                }},
                                           this);
    column->addWidget(m_examSelector);

    auto row = new QHBoxLayout;
    row->setSpacing(16);
    auto subjects = new QComboBox;
    subjects->setPlaceholderText(QStringLiteral("Ders"));
    m_subjectField = new ui::LabeledField(QStringLiteral("Ders"), subjects, this);
    // activated fires only when a user picks an item, so rebuilding the list or setting the index
    // in code does not call back into setSubject.
    connect(subjects, &QComboBox::activated, this,
            [this, subjects](int index) { setSubject(subjects->itemData(index).toString()); });
    auto difficulties = new QComboBox;
    difficulties->setPlaceholderText(QStringLiteral("Zorluk Seviyesi"));
    for (const QuestionCatalog::Entry &entry : QuestionCatalog::difficulties())
        difficulties->addItem(entry.label, entry.key);
    // No difficulty is chosen at first, so the placeholder shows.
    difficulties->setCurrentIndex(-1);
    m_difficultyField = new ui::LabeledField(QStringLiteral("Zorluk Seviyesi"), difficulties, this);
    connect(difficulties, &QComboBox::activated, this, [this, difficulties](int index) {
        setDifficulty(difficulties->itemData(index).toString());
    });
    row->addWidget(m_subjectField, 1, Qt::AlignTop);
    row->addWidget(m_difficultyField, 1, Qt::AlignTop);
    column->addLayout(row);

    showSubjects();
}

void TestSettingsSection::setExamTypes(const QStringList &keys)
{
    m_examTypes = keys;
    // For example, a subject chosen under one exam type is cleared when the new keys do not offer
    // it.
    if (m_subject && !QuestionCatalog::getAvailableSubjects(keys).contains(*m_subject))
        m_subject.reset();
    m_examSelector->setExamKeys(keys);
    showSubjects();
}

void TestSettingsSection::setSubject(const std::optional<QString> &subject)
{
    m_subject = subject;
    showSubjects();
}

void TestSettingsSection::setDifficulty(const std::optional<QString> &difficulty)
{
    m_difficulty = difficulty;
    QComboBox *combo = comboBox(m_difficultyField);
    // A key the list does not hold gives findData -1, so nothing shows as selected while
    // m_difficulty keeps the key.
    combo->setCurrentIndex(difficulty ? combo->findData(*difficulty) : -1);
}

void TestSettingsSection::reset()
{
    clearTitle();
    // Exam types are reset before the subject, so the subject list is rebuilt for the default
    // type.
    setExamTypes({defaultExamType()});
    setSubject(std::nullopt);
    setDifficulty(std::nullopt);
}

void TestSettingsSection::clearTitle()
{
    m_title->setText(QString());
}

QString TestSettingsSection::title() const
{
    return m_title->text();
}

void TestSettingsSection::showSubjects()
{
    QComboBox *combo = comboBox(m_subjectField);
    combo->clear();
    const QStringList available = QuestionCatalog::getAvailableSubjects(m_examTypes);
    for (const QString &key : available)
        combo->addItem(QuestionCatalog::subjectLabel(key), key);
    const bool shown = m_subject && available.contains(*m_subject);
    // Items were added in the order of `available`, so its index is also the combo index; a
    // subject that is not offered shows as no selection.
    combo->setCurrentIndex(shown ? available.indexOf(*m_subject) : -1);
}

} // namespace veltora::questions
