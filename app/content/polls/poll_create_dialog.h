#pragma once

#include "app/ui/edit_dialog.h"

#include <QList>
#include <QStringList>

#include <memory>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace veltora::ui {
class AdminDropdown;
class AdminTextField;
} // namespace veltora::ui

namespace veltora::content {

/// The dialog "Yeni Anket Başlat": a question, two to five option fields and the
/// audience. The option texts belong to the poll screen and outlive the dialog; after a
/// started poll they are emptied, their number stays. A question or options that do not
/// make a poll are refused without a message; a failed write shows its error and keeps
/// every input.
class PollCreateDialog : public ui::EditDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxOptions = 5;

    PollCreateDialog(QWidget *anchor, std::shared_ptr<QStringList> options);

    ui::AdminTextField *questionField() const { return m_question; }
    QList<QLineEdit *> optionFields() const { return m_optionFields; }
    QPushButton *addOptionButton() const { return m_addOption; }
    ui::AdminDropdown *audienceChooser() const { return m_audience; }
    QString audience() const { return m_audienceKey; }

    /// Adds an empty option field while there are fewer than five.
    void addOption();

private:
    QCoro::Task<void> start();
    void addOptionField(int index);

    std::shared_ptr<QStringList> m_options;
    QString m_audienceKey;
    ui::AdminTextField *m_question = nullptr;
    QVBoxLayout *m_optionColumn = nullptr;
    QList<QLineEdit *> m_optionFields;
    QPushButton *m_addOption = nullptr;
    ui::AdminDropdown *m_audience = nullptr;
};

} // namespace veltora::content
