/*
 * Builds the dialog that starts a poll from a question, a growing column of option fields and a
 * target audience. The option texts live in a list shared with the caller through a shared
 * pointer. Each field writes its text into its own slot as it is typed, so unfinished options
 * survive between openings. On submit, the EditDialog base runs start(), which checks the input,
 * writes the poll through PollStore and empties the shared options once the write succeeds.
 */
#include "app/content/polls/poll_create_dialog.h"

#include "app/content/polls/poll_record.h"
#include "app/content/polls/poll_store.h"
#include "app/ui/admin_dropdown.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace veltora::content {

namespace {

ui::EditDialog::Params pollDialogParams()
{
    ui::EditDialog::Params params;
    params.title = QStringLiteral("Yeni Anket Başlat");
    params.submitLabel = QStringLiteral("BAŞLAT");
    params.busyLabel = QStringLiteral("BAŞLATILIYOR...");
    params.cancelLabel = QStringLiteral("İPTAL");
    params.width = 520;
    return params;
}

} // namespace

// Starts with the first audience selected and creates one field for each option already in the
// shared list.
PollCreateDialog::PollCreateDialog(QWidget *anchor, std::shared_ptr<QStringList> options)
    : ui::EditDialog(anchor, pollDialogParams(), [this] { return start(); })
    , m_options(std::move(options))
    , m_audienceKey(PollRecord::audiences().constFirst().key)
{
    setObjectName(QStringLiteral("PollCreateDialog"));
    m_question = new ui::AdminTextField({.label = QStringLiteral("Anket Sorusu"),
                                         .upperCaseLabel = false},
                                        this);
    m_question->setObjectName(QStringLiteral("pollQuestion"));
    content()->addWidget(m_question);

    m_optionColumn = new QVBoxLayout;
    m_optionColumn->setSpacing(8);
    content()->addLayout(m_optionColumn);
    for (int i = 0; i < m_options->size(); ++i)
        addOptionField(i);

    m_addOption = new QPushButton(QStringLiteral("+ Seçenek Ekle"), this);
    m_addOption->setObjectName(QStringLiteral("addOption"));
    m_addOption->setCursor(Qt::PointingHandCursor);
    m_addOption->setFlat(true);
    m_addOption->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 700;"
                                              " text-align: left; padding: 6px 0; }")
                                   .arg(ui::Theme::css(ui::Theme::cyan())));
    connect(m_addOption, &QPushButton::clicked, this, &PollCreateDialog::addOption);
    content()->addWidget(m_addOption, 0, Qt::AlignLeft);

    ui::AdminDropdown::Params audience;
    audience.label = QStringLiteral("Hedef Kitle");
    audience.upperCaseLabel = false;
    audience.value = m_audienceKey;
    for (const PollRecord::Audience &entry : PollRecord::audiences())
        audience.items.append({entry.key, entry.label});
    // Keeps the chosen key for start() and shows it in the dropdown.
    audience.onChanged = [this](const QString &key) {
        m_audienceKey = key;
        m_audience->setValue(key);
    };
    m_audience = new ui::AdminDropdown(audience, this);
    m_audience->setObjectName(QStringLiteral("pollAudience"));
    content()->addWidget(m_audience);
}

void PollCreateDialog::addOptionField(int index)
{
    auto field = new QLineEdit(m_options->value(index), this);
    field->setObjectName(QStringLiteral("pollOption"));
    field->setPlaceholderText(QStringLiteral("Seçenek ") + QString::number(index + 1));
    ui::QuestionFormStyle::decorateInput(field);
    // The field's padding comes with its style sheet: keep its height before it is polished.
    field->setMinimumHeight(44);
    // The screen keeps what is typed for the next opening.
    const std::shared_ptr<QStringList> options = m_options;
    connect(field, &QLineEdit::textChanged, this, [options, index](const QString &text) {
        if (index < options->size())
            (*options)[index] = text;
    });
    m_optionColumn->addWidget(field);
    m_optionFields.append(field);
}

void PollCreateDialog::addOption()
{
    // Adding stops at kMaxOptions; nothing here removes a field, so the column only grows while
    // the dialog is open.
    if (m_options->size() >= kMaxOptions)
        return;
    m_options->append(QString());
    addOptionField(int(m_options->size()) - 1);
    // Measured again once the new field has its style.
    QTimer::singleShot(0, this, &ui::ModalSheet::relayout);
}

QCoro::Task<void> PollCreateDialog::start()
{
    // Everything is read before the write: the dialog may be gone after it.
    const QString question = m_question->text();
    // A blank question stops the submit before anything is written.
    if (question.isEmpty())
        throw InputError(QString());
    // Empty options are skipped, so ["A", "", "B"] becomes two options and passes the check below;
    // at least two filled options are needed.
    QStringList filled;
    for (const QString &option : std::as_const(*m_options)) {
        if (!option.isEmpty())
            filled.append(option);
    }
    if (filled.size() < 2)
        throw InputError(QString());
    const std::shared_ptr<QStringList> options = m_options;
    // The poll ends 24 hours (86400 seconds) after it starts.
    QCoro::Task<void> write = PollStore::start(question, filled, m_audienceKey,
                                               QDateTime::currentDateTime().addSecs(24 * 3600));
    co_await write;
    // Reached only after a successful write; if the write raises, the typed options stay in place
    // for another try.
    for (QString &option : *options)
        option.clear();
}

} // namespace veltora::content
