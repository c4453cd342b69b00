#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

namespace veltora::ui {
class LabeledField;
} // namespace veltora::ui

namespace veltora::questions {

class MultiExamSelector;

/// The shared settings of a new test, as both ways of creating one show them: the
/// title, the exam types, the subject (offered for the chosen exam types) and the
/// difficulty. Choosing exam types that do not offer the chosen subject clears it.
class TestSettingsSection : public QWidget
{
    Q_OBJECT

public:
    struct Texts
    {
        QString heading;
        QString titleHint;
        QString titleObjectName;
    };

    explicit TestSettingsSection(const Texts &texts, QWidget *parent = nullptr);

    void setExamTypes(const QStringList &keys);
    void setSubject(const std::optional<QString> &subject);
    void setDifficulty(const std::optional<QString> &difficulty);
    /// Back to an empty title, the default exam type and no subject or difficulty.
    void reset();
    /// Empties the title only; the other choices stay for the next test.
    void clearTitle();

    QString title() const;
    QStringList examTypes() const { return m_examTypes; }
    std::optional<QString> subject() const { return m_subject; }
    std::optional<QString> difficulty() const { return m_difficulty; }

    ui::LabeledField *titleField() const { return m_title; }
    MultiExamSelector *examSelector() const { return m_examSelector; }
    ui::LabeledField *subjectField() const { return m_subjectField; }
    ui::LabeledField *difficultyField() const { return m_difficultyField; }

    static QString defaultExamType();

private:
    void showSubjects();

    QStringList m_examTypes;
    std::optional<QString> m_subject;
    std::optional<QString> m_difficulty;

    ui::LabeledField *m_title = nullptr;
    MultiExamSelector *m_examSelector = nullptr;
    ui::LabeledField *m_subjectField = nullptr;
    ui::LabeledField *m_difficultyField = nullptr;
};

} // namespace veltora::questions
